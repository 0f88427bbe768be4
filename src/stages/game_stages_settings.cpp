/*
 * Linear lookup of a stage's settings; the returned pointer aims into Stages.
 */
#include "stages/game_stages_settings.h"

const GameStageSettings* GameStagesSettings::GetStageSettings(GameStagesType stageType) const {
  for (const auto& s : Stages)
    if (s.StageType == stageType) return &s;
  return nullptr;
}
