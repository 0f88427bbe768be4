#include "game/game_level.h"

#include <algorithm>

#include "balance/game_balance.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "framework/initializable_player.h"
#include "framework/money_source.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/save_restore.h"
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

void GameLevel::Save() {
  if (!_gameDataBase) return;
  _gameDataBase->FactoryData().SetSerializedData(Snapshot());
}

void GameLevel::OnDestroy() {
  if (_gameDataBase) _gameDataBase->OnSaving.RemoveKey(this);
}

void GameLevel::Restore() {
  if (!_gameDataBase) return;
  const std::string& stored = _gameDataBase->FactoryData().SerializedData();
  if (stored.empty()) {
    FirstStartInitialization();
    Save();
  }
  RestorableDataModels parsed;
  auto result = _serializer.DeserializeInto(_gameDataBase->FactoryData().SerializedData(), parsed,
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
    _serializer.DeserializeInto(_gameDataBase->FactoryData().SerializedData(), parsed, GameDataBase::FactoryDataKey);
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

  // From now on every save stores the level as it is (parked products, piles, bunkers, the
  // worker's load), not only the purchases.
  _gameDataBase->OnSaving.RemoveKey(this);
  _gameDataBase->OnSaving.Add(
      [level = Engine::ObjectRef<GameLevel>(this)] {
        if (auto* l = level.Get()) l->_gameDataBase->FactoryData().Refresh(l->Snapshot());
      },
      this);
}

void GameLevel::FirstStartInitialization() {
  if (_gameDataBase && _gameBalance) _gameDataBase->PlayerData().SetCoins(_gameBalance->PlayerStartCoins());
  if (_factory) _factory->FirstStartInitialization(_gameBalance);
}

void GameLevel::GetMoney(int count) {
  if (_gameDataBase) _gameDataBase->PlayerData().SetCoins(_gameDataBase->PlayerData().Coins() + count);
}

}  // namespace GameFramework
