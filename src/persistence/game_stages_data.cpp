#include "persistence/game_stages_data.h"

GameStageData* GameStagesData::GetStageData(GameStagesType stageType) {
  for (auto& s : StagesData)
    if (s.StageType == stageType) return &s;
  return nullptr;
}

GameStagesData GameStagesData::Default() {
  GameStagesData d;
  d.EnsureAllStages();
  return d;
}

bool GameStagesData::EnsureAllStages() {
  bool added = false;
  for (GameStagesType t : {GameStagesType::bicycle, GameStagesType::motorcycle, GameStagesType::oldCar})
    if (!GetStageData(t)) {
      GameStageData s;
      s.StageType = t;
      StagesData.push_back(s);
      added = true;
    }
  return added;
}
