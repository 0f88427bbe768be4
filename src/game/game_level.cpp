#include "game/game_level.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "balance/game_balance.h"
#include "platform/store/json_serializer.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "framework/initializable_player.h"
#include "framework/money_source.h"
#include "game/preset_apply.h"
#include "lines/game_buy_buttons.h"
#include "arcade/player_save_zone.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/save_restore.h"
#include "persistence/serializer.h"
#include "platform/core/game_object.h"
#include "stages/buy_buttons_controller.h"
#include "stages/ground_button_buy_controller.h"

namespace GameFramework {

GameLevel::GameLevel(Factory* factory, InitializablePlayer* player) : LevelBase(player), _factory(factory) {}

GameLevel::~GameLevel() = default;

void GameLevel::Initialize() {
  if (ServiceLocator* services = GameSystems::Services()) {
    _gameDataBase = services->Resolve<GameDataBase>();
    _gameBalance = services->Resolve<Gameplay::Balance::GameBalance>();
  }
  if (_factory) {
    _factory->Initialize();
    // A bought line is saved open before the bus hears of the purchase.
    _factory->OnLineBought.RemoveKey(this);
    _factory->OnLineBought.Add(
        [level = Engine::ObjectRef<GameLevel>(this)](AssemblyLine&) {
          if (auto* l = level.Get()) l->Save();
        },
        this);
    // The buy buttons: the one due at the stored stage shows, with its stored remainder; a
    // paid button buys its line, and a line that opens hides its button.
    if (_gameBalance)
      for (const AssemblyLineActivationModel& m : _factory->Lines())
        if (m.BuyButton() && m.AssembleLine())
          if (const auto* def = Gameplay::FindAssemblyLineDefinition(m.AssembleLine()->KeyName()))
            if (def->lineCost) m.BuyButton()->SetStartPrice(def->lineCost(*_gameBalance));
    _buyButtons.reset();
    _buyButtons = std::make_unique<BuyButtonsController>(
        std::vector<AssemblyLineActivationModel>(_factory->Lines().begin(), _factory->Lines().end()),
        _gameDataBase ? &_gameDataBase->StagesData() : nullptr);
    _buyButtons->Initialize();
    ConnectBuyButtons(*_factory, *_buyButtons);
  }
  Restore();
  CheckStartPosition();
  LevelBase::Initialize();
  // Every note the worker picks up credits the player's coins (which saves).
  if (InitializablePlayer* player = Player())
    if (auto* money = player->GetGameObject()->GetComponentInChildren<IMoneySource>(true))
      money->MoneyCollected().Add(
          [level = Engine::ObjectRef<GameLevel>(this)](std::int32_t count) {
            if (auto* l = level.Get()) l->GetMoney(count);
          },
          this);
}

void GameLevel::CollectRestorables(std::vector<IRestorable*>& out) const {
  // Active objects only, in hierarchy order: a hidden line neither saves nor restores. The
  // level's objects are all built with it, so the list of every restorable is made once.
  if (!_restorablesGathered) {
    _allRestorables.clear();
    GetGameObject()->GetComponentsInChildren<IRestorable>(_allRestorables, true);
    _restorablesGathered = true;
  }
  out.reserve(out.size() + _allRestorables.size());
  for (IRestorable* r : _allRestorables)
    if (auto* c = dynamic_cast<Engine::Component*>(r); c && c->GetGameObject()->ActiveInHierarchy()) out.push_back(r);
}

std::string GameLevel::Snapshot() const {
  std::vector<IRestorable*> restorables;
  CollectRestorables(restorables);
  RestorableDataModels snapshot;
  snapshot.Models.reserve(restorables.size());
  for (IRestorable* r : restorables) snapshot.Models.push_back(r->ToRestorableModel());
  return Engine::Json::Serialize(snapshot);
}

const std::string& GameLevel::SnapshotForSave() const {
  _saveRestorables.clear();
  CollectRestorables(_saveRestorables);
  _saveViews.Models.clear();
  // The widest the snapshot can be: each part's record at the room it keeps for its own widest
  // text, every character of it escaped (its quotes are); so the snapshot's room never grows
  // while the parts' records do not.
  std::size_t widest = Engine::Json::WidestText(_saveViews);
  for (IRestorable* r : _saveRestorables) {
    const RestorableDataModel& m = r->ToRestorableModel();
    _saveViews.Models.push_back({m.KeyName, m.Data});
    widest += 1 + Engine::Json::WidestText(RestorableDataView{m.KeyName, {}}) + 2 * m.Data.capacity();
  }
  if (_saveText.capacity() < widest) _saveText.reserve(widest);
  Engine::Json::SerializeInto(_saveText, _saveViews);
  return _saveText;
}

void GameLevel::Save() {
  if (!_gameDataBase) return;
  if (_gameDataBase->FactoryData().Replaced()) return;  // a preset waits for the level to start from it
  _gameDataBase->FactoryData().SetSerializedData(Snapshot());
}

void GameLevel::OnDestroy() {
  if (_gameDataBase) _gameDataBase->OnSaving.RemoveKey(this);
}

void GameLevel::Restore() {
  if (!_gameDataBase) return;
  _gameDataBase->FactoryData().LevelStarted();  // a preset set before this start is the level's now
  const std::string& stored = _gameDataBase->FactoryData().SerializedData();
  // A first start, or a snapshot lost with nothing left to play with: the start coins.
  if (stored.empty() && (_gameDataBase->FirstStart() || _gameDataBase->PlayerData().Coins() <= 0)) {
    FirstStartInitialization();
    Save();
  } else if (stored.empty()) {
    // The snapshot alone is gone: no first start, so the player keeps the coins; the lines
    // start closed and those whose price is paid open again below.
    std::fprintf(stderr, "save: %s: no level snapshot beside the stored progress; the paid lines are opened again\n",
                 GameDataBase::FactoryDataKey);
    if (_factory) _factory->FirstStartInitialization(_gameBalance);
    Save();
  }
  // The text as stored, kept aside below if any of its records turns out damaged (the next save
  // rewrites the snapshot from the level).
  const std::string storedText = _gameDataBase->FactoryData().SerializedData();
  const long reportsBefore = Engine::Json::UnreadableReports();
  RestorableDataModels parsed;
  JsonSerializer serializer;  // holds nothing: the records are read in this function only
  auto result = serializer.DeserializeInto(_gameDataBase->FactoryData().SerializedData(), parsed,
                                            GameDataBase::FactoryDataKey);
  if (result == ISerializer::ReadResult::Missing) {
    // A snapshot that cannot be read is not a first start: the player keeps the coins and
    // records that were readable, the lines start closed, and a fresh snapshot replaces the
    // damaged one (which is kept aside under its own key).
    if (ServiceLocator* services = GameSystems::Services())
      if (auto* store = services->Resolve<ISaveRestore>())
        store->Save(std::string(GameDataBase::FactoryDataKey) + ".unreadable", _gameDataBase->FactoryData().SerializedData());
    if (_factory) _factory->FirstStartInitialization(_gameBalance);
    Save();
    serializer.DeserializeInto(_gameDataBase->FactoryData().SerializedData(), parsed, GameDataBase::FactoryDataKey);
  }
  _restorableDataModels = std::move(parsed);

  std::vector<IRestorable*> restorables;
  CollectRestorables(restorables);
  for (IRestorable* r : restorables)
    if (const RestorableDataModel* m = _restorableDataModels.GetByKeyName(r->DataModel().KeyName))
      r->RestoreByString(m->Data);
  // The lines the factory has just reopened are active now: each gets its own record too.
  std::vector<IRestorable*> opened;
  CollectRestorables(opened);
  for (IRestorable* r : opened)
    if (std::find(restorables.begin(), restorables.end(), r) == restorables.end())
      if (const RestorableDataModel* m = _restorableDataModels.GetByKeyName(r->DataModel().KeyName))
        r->RestoreByString(m->Data);

  if (result != ISerializer::ReadResult::Missing && Engine::Json::UnreadableReports() != reportsBefore)
    if (ServiceLocator* services = GameSystems::Services())
      if (auto* store = services->Resolve<ISaveRestore>()) KeepUnreadable(store, GameDataBase::FactoryDataKey, storedText);

  // From now on every save stores the level as it is (parked products, piles, bunkers, the
  // worker's load), not only the purchases.
  _gameDataBase->OnSaving.RemoveKey(this);
  _gameDataBase->OnSaving.Add(
      [level = Engine::ObjectRef<GameLevel>(this)] {
        if (auto* l = level.Get()) l->_gameDataBase->FactoryData().Refresh(l->SnapshotForSave());
      },
      this);
  AgreeWithPrices();
}

void GameLevel::AgreeWithPrices() {
  if (!_factory) return;
  const auto& lines = _factory->Lines();
  bool opened = false, pricesReset = false;
  std::vector<bool> open(lines.size(), false);  // at level start only
  // Lines are bought in turn, one button at a time: a line stored open behind a closed one
  // (a damaged snapshot) means the ones before it were bought too.
  int lastOpen = -1;
  for (std::size_t i = 0; i < lines.size() && i < open.size(); ++i)
    if (AssemblyLine* line = lines[i].AssembleLine(); line && line->IsActive()) lastOpen = static_cast<int>(i);
  for (std::size_t i = 0; i < lines.size() && i < open.size(); ++i) {
    AssemblyLine* line = lines[i].AssembleLine();
    GroundButtonBuyController* button = GroundButtonBuyController::Of(lines[i].BuyButton());
    if (!line) continue;
    if (!line->IsActive() && static_cast<int>(i) < lastOpen) {
      std::fprintf(stderr, "save: %s is stored closed before an open line; opened\n", std::string(line->KeyName()).c_str());
      line->SetIsActive(true);
      opened = true;
    }
    // A closed line whose price is paid (a damaged or lost snapshot beside the stored prices)
    // was bought: open it; its $0 button could never take a payment. Only the line next in
    // turn can have been paid: a paid price further on is damage and starts over.
    if (!line->IsActive() && button && button->StartPrice() > 0 && button->Price() <= 0) {
      const bool inTurn = i == 0 || open[i - 1];
      if (inTurn) {
        std::fprintf(stderr, "save: %s is paid for (price left %d) but stored closed; opened\n",
                     std::string(line->KeyName()).c_str(), button->Price());
        line->SetIsActive(true);
        opened = true;
      } else if (ServiceLocator* services = GameSystems::Services()) {
        if (auto* store = services->Resolve<ISaveRestore>()) {
          const std::string key(GameBuyButtonsName(button->ButtonTag()));
          std::fprintf(stderr, "save: %s: price left %d for a line whose turn has not come; the full price %d, the stored text kept as %s.unreadable\n",
                       key.c_str(), button->Price(), button->StartPrice(), key.c_str());
          KeepUnreadable(store, key, store->Load(key));
          store->Save(key, std::to_string(button->StartPrice()));
          pricesReset = true;
        }
      }
    }
    open[i] = line->IsActive();
  }
  if (opened) Save();
  // With no line open the game is at its beginning: the player must be able to pay the first
  // line (a lost snapshot and price beside a few coins would leave nothing to do).
  const bool noneOpen = std::find(open.begin(), open.end(), true) == open.end();
  GroundButtonBuyController* first = lines.empty() ? nullptr : GroundButtonBuyController::Of(lines[0].BuyButton());
  if (_gameDataBase && _gameBalance && first && noneOpen) {
    PlayerData& player = _gameDataBase->PlayerData();
    const int due = first->Price();
    if (player.Coins() < due && player.Coins() < _gameBalance->PlayerStartCoins()) {
      std::fprintf(stderr, "save: no line open and %d coins, less than the first line's %d; coins set to the start coins %d\n",
                   player.Coins(), due, _gameBalance->PlayerStartCoins());
      player.SetCoins(_gameBalance->PlayerStartCoins());
    }
  }
  // The stage record follows the open lines: the last open line's stage is current, those
  // before it done (a stage record lost or reset beside open lines would never show the next
  // line's button).
  if (_gameDataBase && StagesAgreeWithOpenLines(_gameDataBase->StagesData(), open, false)) {
    std::fprintf(stderr, "save: %s: the current stage now follows the open lines\n", GameDataBase::StagesDataKey);
    _gameDataBase->Save();
    pricesReset = true;
  }
  if (pricesReset && _buyButtons) _buyButtons->Initialize();  // the button due, with its price
}

void GameLevel::CheckStartPosition() {
  if (!_gameDataBase) return;
  PlayerData& player = _gameDataBase->PlayerData();
  const glm::vec3 p = player.PlayerStartPosition;
  if (glm::dot(p, p) < 1e-10f) return;  // none stored: the scene's own start
  // The worker starts where a save zone put it: anywhere else (a damaged record) may be outside
  // the hall, where nothing can be reached.
  std::vector<IdleArcadeFramework::Player::PlayerSaveZone*> zones;
  GetGameObject()->GetComponentsInChildren<IdleArcadeFramework::Player::PlayerSaveZone>(zones, true);
  for (auto* zone : zones) {
    const glm::vec3 spawn = (zone->_spawnPoint ? *zone->_spawnPoint : zone->GetTransform()).Position();
    const glm::vec3 d = spawn - p;
    if (glm::dot(d, d) < 1.0f) return;
  }
  std::fprintf(stderr, "save: %s: start position (%g, %g, %g) is no start of this level; the level's own start is used\n",
               GameDataBase::PlayerDataKey, p.x, p.y, p.z);
  player.PlayerStartPosition = glm::vec3(0.0f);
}

void GameLevel::FirstStartInitialization() {
  if (_gameDataBase && _gameBalance) _gameDataBase->PlayerData().SetCoins(_gameBalance->PlayerStartCoins());
  if (_factory) _factory->FirstStartInitialization(_gameBalance);
}

void GameLevel::GetMoney(int count) {
  if (!_gameDataBase) return;
  // Saturating: coins at the top of their range stay there instead of wrapping to a debt.
  const std::int64_t sum = static_cast<std::int64_t>(_gameDataBase->PlayerData().Coins()) + count;
  const std::int64_t top = std::numeric_limits<std::int32_t>::max();
  _gameDataBase->PlayerData().SetCoins(static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), top)));
}

}  // namespace GameFramework
