#pragma once
// Stage progress: the current stage is the stage of the line bought last; every finished
// product counts toward its own stage, and reaching a stage's threshold completes it.
#include <string_view>

#include "framework/events.h"
#include "persistence/game_stages_data.h"
#include "stages/game_stages_settings.h"

namespace GameFramework {
class Events;
class GameDataBase;
}  // namespace GameFramework

class GameStages {
 public:
  /// Resolves the database and the bus from the global registry and subscribes.
  /// `stagesSettings` is the settings asset's stage part (not owned; null: no stage completes).
  explicit GameStages(const GameStagesSettings* stagesSettings = nullptr);
  ~GameStages();
  GameStages(const GameStages&) = delete;
  GameStages& operator=(const GameStages&) = delete;

  /// "Bicycle Assembly Line" → bicycle, "Motocycle Assembly Line" → motorcycle,
  /// "OldCar Assembly Line" → oldCar, anything else → bicycle (exact comparison).
  static GameStagesType AssembleKeyName2StagesType(std::string_view keyName);

  void AssembleLineBuy(const GameFramework::EventPtr& e);
  void ProductBuild(const GameFramework::EventPtr& e);
  /// Counts one finished product of `stage` (what ProductBuild does for the product's stage).
  void CountProduct(GameStagesType stage);
  /// Makes `stage` current, saves and announces it; the same stage again changes nothing.
  void SwitchStage(GameStagesType stage);

 private:
  GameStagesData* _stagesData = nullptr;
  const GameStagesSettings* _stagesSettings = nullptr;
  GameFramework::Events* _events = nullptr;
  GameFramework::GameDataBase* _dataBase = nullptr;
};
