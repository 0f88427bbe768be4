#pragma once
// Stage progress: the current stage is the stage of the line bought last; every finished
// product counts toward its own stage, and reaching a stage's threshold completes it.
#include <functional>
#include <string_view>

#include "framework/events.h"
#include "stages/game_stages_data.h"

class AssemblyProduct;

namespace GameFramework {
class Events;
class GameDataBase;
class GameSettings;
}  // namespace GameFramework

class GameStages {
 public:
  /// Resolves the database, the settings and the bus from the global registry and subscribes.
  GameStages();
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

  /// How the stage of a finished product is read; the products' code installs it, since
  /// the bus record carries only the product. Until then products are not counted.
  using ProductStageReader = std::function<GameStagesType(const AssemblyProduct*)>;
  static void SetProductStageReader(ProductStageReader reader);

 private:
  GameStagesData* _stagesData = nullptr;
  const GameStagesSettings* _stagesSettings = nullptr;
  GameFramework::Events* _events = nullptr;
  GameFramework::GameDataBase* _dataBase = nullptr;
};
