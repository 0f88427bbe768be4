#pragma once
// Stage progress (stored under "StagesDataKey") and the designers' stage settings.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stages/game_stages_type.h"

namespace Engine::Json {
template <class E> struct EnumNames;
template <> struct EnumNames<GameStagesType> {
  static std::span<const std::string_view> Names() {
    static constexpr std::array<std::string_view, 4> names{"unknown", "bicycle", "motorcycle", "oldCar"};
    return names;
  }
};
}  // namespace Engine::Json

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

  template <class V> void VisitFields(V& v) {
    v("CurStage", CurStage);
    v("StagesData", StagesData);
  }
};

class GameStageSettings {
 public:
  GameStagesType StageType = GameStagesType::unknown;
  GameStagesType NextStageType = GameStagesType::unknown;
  std::string StageIcon;          ///< icon name for the HUD's stage bar
  int ProductCountNextStage = 0;  ///< products that complete the stage [Limit: > 0 to ever complete]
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
