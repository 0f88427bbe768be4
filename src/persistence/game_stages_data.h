#pragma once
// Stage progress, stored under "StagesDataKey". The database owns the record; the stage
// service counts into it.
#include <string>
#include <vector>

#include "framework/game_stages_type.h"

class GameStageData {
 public:
  GameStagesType StageType = GameStagesType::unknown;
  int ProductCount = 0;      ///< products of this stage finished so far
  bool IsStageDone = false;  ///< set once, when the count reached the stage's threshold
  template <class V> void VisitFields(V& v) {
    v("StageType", StageType);
    v("ProductCount", ProductCount);
    v("IsStageDone", IsStageDone);
  }
};

class GameStagesData {
 public:
  GameStagesType CurStage = GameStagesType::unknown;  ///< the stage of the line bought last
  std::vector<GameStageData> StagesData;

  GameStageData* GetStageData(GameStagesType stageType);
  GameStageData* GetCurStageData() { return GetStageData(CurStage); }

  /// The record the game starts from: unknown stage, one fresh entry per vehicle stage.
  static GameStagesData Default();
  /// Adds a fresh entry for each vehicle stage the record lacks (a damaged or older save), so
  /// that every product keeps being counted. Returns whether anything was added.
  bool EnsureAllStages();
  /// Brings stored values no game can reach back into range: a negative product count to 0, a
  /// current stage that names no stage to `unknown`. Returns what it changed, or empty.
  std::string BringIntoRange();

  template <class V> void VisitFields(V& v) {
    v("CurStage", CurStage);
    v("StagesData", StagesData);
  }
};
