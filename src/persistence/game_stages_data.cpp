/*
 * Finds, completes and repairs the stage progress entries. Lookup is by stage type, so the order
 * of entries in a stored record does not matter, and the repairs edit the record in place.
 */
#include "persistence/game_stages_data.h"

#include <cstdint>

// The pointer goes into the vector: adding an entry may move it, so don't keep it across
// `EnsureAllStages`.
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

std::string GameStagesData::BringIntoRange() {
  std::string what;
  // Joins the messages with "; ", leaving the text empty when nothing was changed.
  auto say = [&what](const std::string& s) { what += (what.empty() ? "" : "; ") + s; };
  const auto cur = static_cast<std::int32_t>(CurStage);
  if (cur < static_cast<std::int32_t>(GameStagesType::unknown) || cur > static_cast<std::int32_t>(GameStagesType::oldCar)) {
    say("CurStage " + std::to_string(cur) + " names no stage, set to 0");
    CurStage = GameStagesType::unknown;
  }
  // A count of -3 becomes 0; the message is built first, while the old value is still there.
  for (GameStageData& s : StagesData)
    if (s.ProductCount < 0) {
      say("ProductCount " + std::to_string(s.ProductCount) + " of stage " +
          std::to_string(static_cast<std::int32_t>(s.StageType)) + " set to 0");
      s.ProductCount = 0;
    }
  return what;
}
