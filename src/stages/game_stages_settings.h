#pragma once
// The designers' stage settings: the threshold of each stage and the stage after it.
#include <string>
#include <vector>

#include "framework/game_stages_type.h"

class GameStageSettings {
 public:
  GameStagesType StageType = GameStagesType::unknown;
  GameStagesType NextStageType = GameStagesType::unknown;
  std::string StageIcon;          ///< icon name for the HUD's stage bar
  int ProductCountNextStage = 0;  ///< products that complete the stage [Limit: 1..100000]
  template <class V> void VisitFields(V& v) {
    v("StageType", StageType);
    v("NextStageType", NextStageType);
    v("StageIcon", StageIcon);
    v("ProductCountNextStage", ProductCountNextStage);
  }
};

class GameStagesSettings {
 public:
  std::vector<GameStageSettings> Stages;
  /// The first entry with that stage type, or nullptr.
  const GameStageSettings* GetStageSettings(GameStagesType stageType) const;
  template <class V> void VisitFields(V& v) { v("Stages", Stages); }
};
