#pragma once
// The game database: the player, level-snapshot and stage records, read at boot and written
// back together (then flushed) whenever any of them changes.
#include <string>

#include "persistence/factory_data.h"
#include "persistence/game_stages_data.h"
#include "persistence/player_data.h"
#include "persistence/presets.h"

namespace GameFramework {

class ISaveRestore;

class GameDataBase {
 public:
  static constexpr const char* PlayerDataKey = "PlayerDataKey";
  static constexpr const char* FactoryDataKey = "FActoryDataKey";
  static constexpr const char* StagesDataKey = "StagesDataKey";

  /// `defaultStages` is the record used when nothing is stored.
  explicit GameDataBase(GameStagesData defaultStages = GameStagesData::Default());
  GameDataBase(const GameDataBase&) = delete;
  GameDataBase& operator=(const GameDataBase&) = delete;

  /// Coins the player gets when the stored coin value cannot be read as a number (the
  /// balance's start coins; the game sets it before Initialize), so that a damaged save never
  /// leaves the player without money to play with.
  void SetStartCoins(int coins) { _startCoins = coins; }
  int StartCoins() const { return _startCoins; }

  /// Reads or creates the stored records over the ISaveRestore of the global registry.
  void Initialize();
  /// The same over the given store (tests, benchmarks).
  void Initialize(ISaveRestore* saveRestore);
  void Read();
  /// Nothing at all was stored at the last Read: the level runs its first-start set-up. A lost
  /// record beside other stored progress is no first start.
  bool FirstStart() const { return _firstStart; }
  /// Writes the three records, in key order, then flushes the store. OnSaving is raised first.
  void Save();
  /// Raised as each save begins, before anything is written: the level refreshes its snapshot
  /// text then (quietly, see FactoryData::Refresh), so every save stores the level as it is.
  Engine::Signal<> OnSaving;

 private:
  void OnChanged() { Save(); }

  class PlayerData _playerData;
  class FactoryData _factoryData;
  GameStagesData _stagesData;
  PresetsData _presetsData;
  ISaveRestore* _saveRestore = nullptr;
  std::string _playerText;  ///< the player record as last saved (its room kept)
  std::string _stagesText;  ///< the stage record as last saved
  int _startCoins = 0;
  bool _initialized = false;
  bool _saving = false;
  bool _firstStart = false;

 public:
  class PlayerData& PlayerData() { return _playerData; }
  class FactoryData& FactoryData() { return _factoryData; }
  GameStagesData& StagesData() { return _stagesData; }
  PresetsData& Presets() { return _presetsData; }
};

}  // namespace GameFramework
