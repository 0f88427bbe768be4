#include "persistence/game_data_base.h"

#include "framework/game_systems.h"
#include "persistence/save_restore.h"
#include "persistence/serializer.h"

#include <optional>

namespace GameFramework {

namespace {
/// A stored record too long to be anything but damage: kept aside, read as nothing stored.
bool TooLong(ISaveRestore* store, const char* key, std::string& text) {
  if (text.size() <= kMaxRecordBytes) return false;
  KeepUnreadable(store, key, text);
  Engine::Json::ReportUnreadable(key, std::to_string(text.size()) + " bytes, far more than a record holds; kept as " +
                                          key + ".unreadable and its defaults used");
  text.clear();
  return true;
}

/// The coin count a stored "_coins" member that is not a whole number still says: a number
/// written as text ("150"). Anything else (text, null, an array, a number no coin count can
/// be, such as 1e308) says nothing.
std::optional<int> CoinsFromDamagedValue(const Engine::Json::Value& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  Engine::Json::Value number = Engine::Json::Value::parse(text, nullptr, false);
  int coins = 0;
  if (number.is_discarded() || !number.is_number() || !Engine::Json::Detail::ReadInteger(number, coins))
    return std::nullopt;
  return coins;
}
}  // namespace

GameDataBase::GameDataBase(GameStagesData defaultStages) : _stagesData(std::move(defaultStages)) {}

void GameDataBase::Initialize() {
  ServiceLocator* services = GameSystems::Services();
  Initialize(services ? services->Resolve<ISaveRestore>() : nullptr);
}

void GameDataBase::Initialize(ISaveRestore* saveRestore) {
  _saveRestore = saveRestore;
  _presetsData.Restore();
  Read();
  // The records' room, here and in the store, made at boot rather than at the first save.
  Engine::Json::SerializeInto(_playerText, _playerData);
  Engine::Json::SerializeInto(_stagesText, _stagesData);
  if (_saveRestore) {
    _saveRestore->Reserve(PlayerDataKey, _playerText.capacity());
    _saveRestore->Reserve(StagesDataKey, _stagesText.capacity());
  }
  if (_initialized) return;  // subscribe once, even if initialised again
  _initialized = true;
  _playerData.OnDataChanges.Add([this] { OnChanged(); }, this);
  _playerData.OnCoinsChanged.Add([this](int) { OnChanged(); }, this);
  _factoryData.OnDataChanged.Add([this] { OnChanged(); }, this);
}

void GameDataBase::Read() {
  // All three records are read before anything is written back: a missing or unreadable
  // record must never make the save overwrite another record that is still good.
  bool writeBack = false;
  std::string player = _saveRestore ? _saveRestore->Load(PlayerDataKey) : std::string();
  std::string stages = _saveRestore ? _saveRestore->Load(StagesDataKey) : std::string();
  std::string snapshot = _saveRestore ? _saveRestore->Load(FactoryDataKey) : std::string();
  // A first start stores nothing before it: a missing player record beside other stored
  // progress is a lost record, not a new player.
  const bool playerTooLong = TooLong(_saveRestore, PlayerDataKey, player);
  writeBack |= TooLong(_saveRestore, StagesDataKey, stages);
  writeBack |= TooLong(_saveRestore, FactoryDataKey, snapshot);
  _firstStart = player.empty() && !playerTooLong && stages.empty() && snapshot.empty();
  if (player.empty()) {
    writeBack = true;
    if (!_firstStart) {
      class PlayerData fresh;
      fresh.SetCoins(_startCoins);
      Engine::Json::ReadReport ignored;
      Engine::Json::FromJson(Engine::Json::ToJson(fresh), _playerData, ignored, "");
      Engine::Json::ReportUnreadable(PlayerDataKey, "no player record beside the stored progress; coins set to " +
                                                        std::to_string(_startCoins) + ", the start coins");
    }
  } else {
    class PlayerData read;
    auto result = JsonSerializer().DeserializeInto(player, read, PlayerDataKey);
    if (result != ISerializer::ReadResult::Read) {
      KeepUnreadable(_saveRestore, PlayerDataKey, player);
      writeBack = true;  // store the repaired record; the original is kept aside
      // Coins that cannot be read must not leave the player with nothing: what the damaged
      // value still says, otherwise the start coins.
      Engine::Json::Value j = Engine::Json::Value::parse(player, nullptr, false);
      const bool whole = !j.is_object();  // nothing of the record could be read
      auto member = whole ? j.end() : j.find("_coins");
      int coins = 0;
      if (whole || member == j.end() || !Engine::Json::Detail::ReadInteger(*member, coins)) {
        std::optional<int> said = whole || member == j.end() ? std::nullopt : CoinsFromDamagedValue(*member);
        coins = said.value_or(_startCoins);
        read.SetCoins(coins);
        Engine::Json::ReportUnreadable(PlayerDataKey, "coins set to " + std::to_string(coins) +
                                                          (said ? ", the number the stored text says"
                                                                : ", the start coins") +
                                                          "; the stored record is kept as " + PlayerDataKey +
                                                          ".unreadable");
      }
    }
    // A record that reads but holds no coins at all ("{}", a record without "_coins") would
    // leave the player with nothing: the start coins, said.
    if (result == ISerializer::ReadResult::Read) {
      Engine::Json::Value j = Engine::Json::Value::parse(player, nullptr, false);
      if (j.is_object() && !j.contains("_coins")) {
        KeepUnreadable(_saveRestore, PlayerDataKey, player);
        writeBack = true;
        read.SetCoins(_startCoins);
        Engine::Json::ReportUnreadable(PlayerDataKey, "no \"_coins\"; coins set to " + std::to_string(_startCoins) +
                                                          ", the start coins; the stored record is kept as " +
                                                          PlayerDataKey + ".unreadable");
      }
    }
    if (read.Coins() < 0) {  // no coin count is below nothing
      KeepUnreadable(_saveRestore, PlayerDataKey, player);
      writeBack = true;
      Engine::Json::ReportUnreadable(PlayerDataKey, "coins " + std::to_string(read.Coins()) + " set to 0");
      read.SetCoins(0);
    }
    // Copy the stored fields into the one record the process keeps (its notifications stay).
    Engine::Json::ReadReport ignored;
    Engine::Json::FromJson(Engine::Json::ToJson(read), _playerData, ignored, "");
  }

  if (stages.empty()) {
    writeBack = true;
  } else {
    GameStagesData read = _stagesData;  // absent or wrongly typed members keep the designer defaults
    auto result = JsonSerializer().DeserializeInto(stages, read, StagesDataKey);
    if (result != ISerializer::ReadResult::Read) {
      KeepUnreadable(_saveRestore, StagesDataKey, stages);
      writeBack = true;
    }
    if (result != ISerializer::ReadResult::Missing) {
      _stagesData = std::move(read);
      _stagesData.EnsureAllStages();
      if (std::string what = _stagesData.BringIntoRange(); !what.empty()) {
        if (result == ISerializer::ReadResult::Read) KeepUnreadable(_saveRestore, StagesDataKey, stages);
        writeBack = true;
        Engine::Json::ReportUnreadable(StagesDataKey, what + "; the stored record is kept as " +
                                                          std::string(StagesDataKey) + ".unreadable");
      }
    }
  }

  _factoryData.SetSerializedData(std::move(snapshot));
  if (writeBack) Save();
}

void GameDataBase::Save() {
  if (!_saveRestore) return;
  if (!_saving) {  // a listener that changes a record while refreshing does not save again
    _saving = true;
    OnSaving.Invoke();
    _saving = false;
  }
  // Written into kept buffers: a save in play allocates nothing of its own. The player's room
  // is its widest text with every helper of the level hired, so a hire grows nothing.
  const std::size_t widestPlayer = _playerData.WidestText();
  if (_playerText.capacity() < widestPlayer) _playerText.reserve(widestPlayer);
  Engine::Json::SerializeInto(_playerText, _playerData);
  Engine::Json::SerializeInto(_stagesText, _stagesData);
  // The store keeps as much room as each buffer has (nothing to do once it has).
  _saveRestore->Reserve(PlayerDataKey, _playerText.capacity());
  _saveRestore->Reserve(FactoryDataKey, _factoryData.SerializedData().capacity());
  _saveRestore->Reserve(StagesDataKey, _stagesText.capacity());
  _saveRestore->Save(PlayerDataKey, _playerText);
  _saveRestore->Save(FactoryDataKey, _factoryData.SerializedData());
  _saveRestore->Save(StagesDataKey, _stagesText);
  _saveRestore->SaveForce();
}

}  // namespace GameFramework
