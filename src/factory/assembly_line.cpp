#include "factory/assembly_line.h"

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "arcade/items_spawner.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "factory/assembly_line_controller.h"
#include "factory/assembly_product.h"
#include "factory/assembly_line_product_spawner.h"
#include "factory/finished_goods_receiver.h"
#include "factory/product_look.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/initializable_component.h"
#include "persistence/player_data.h"
#include "persistence/serializer.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

AssemblyLine::AssemblyLine(std::string keyName, Engine::GameObject* greenZone)
    : Restorable(std::move(keyName)), _greenZone(greenZone) {}

void AssemblyLine::Awake() {
  if (_finishedGoodsWarehouse)
    _links.Add(_finishedGoodsWarehouse->OnAddNewItem(), [this](AssemblyProduct* p) { ItemInShop(p); }, this);
  // Every line starts hidden, whatever the scene says; the factory's restore reopens it.
  GetGameObject()->SetActive(false);
}

void AssemblyLine::Start() {
  if (auto* services = GameFramework::GameSystems::Services()) {
    _playerData = services->Resolve<GameFramework::PlayerData>();
  }
}

void AssemblyLine::OnDestroy() {
  _links.RemoveAll();
  if (_events) _events->Unsubscribe<GameFramework::GameEvents::NewProductMessageClose>(this, &AssemblyLine::FirstActivationActions);
}

void AssemblyLine::SetIsActive(bool active) {
  _isActive = active;
  if (active) GetGameObject()->SetActive(true);
  if (_greenZone) _greenZone->SetActive(!active);
}

void AssemblyLine::OnEnable() {
  Activated.Invoke(*this);
  Engine::Transform& t = GetTransform();
  t.SetLocalScale(glm::vec3(1.0f, 0.0f, 1.0f));
  Engine::Tweens::Scale(t, glm::vec3(1.0f), GrowSeconds)
      .SetEase(Engine::Ease::OutElastic)
      .SetTarget(GetGameObject())
      .OnComplete([this] { StartSystems(); });
  if (_fistActivation) {
    if (_firstActivationFX) _firstActivationFX->SetActive(true);
    if (!_events)
      if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
    if (_events) _events->Subscribe<GameFramework::GameEvents::NewProductMessageClose>(this, &AssemblyLine::FirstActivationActions);
  }
}

void AssemblyLine::StartSystems() {
  for (IdleArcadeFramework::ItemsSpawner* spawner : _itemsSpawners)
    if (spawner && !spawner->IsInitialized()) spawner->Initialize();
  if (_assemblyLineController) {
    _assemblyLineController->Initialize(this);
    if (!_builtSubscribed) {
      _links.Add(_assemblyLineController->OnProductBuilt, [this](AssemblyProduct* p) { OnProductBuilt(p); }, this);
      _builtSubscribed = true;
    }
  }
  if (auto* npc = dynamic_cast<Engine::Component*>(_npcController))
    if (npc->GetGameObject()->ActiveInHierarchy()) _npcController->Initialize();
  _opened = true;
  OnOpened.Invoke(*this);  // the shop takes its price from the line here: the pile's room depends on it
  ApplyRestoredState();
}

void AssemblyLine::ShowHelpCamera(HelpCameraModel& camera, HelpCameraTarget onTarget) {
  if (IsActiveAndEnabled()) {
    StartRoutine(camera.Show(std::move(onTarget)));
  } else if (onTarget) {
    onTarget();  // a hidden line shows no camera, but what the camera leads to still happens
  }
}

void AssemblyLine::FirstActivationActions(const GameFramework::EventPtr& record) {
  auto* closed = dynamic_cast<const GameFramework::GameEvents::NewProductMessageClose*>(record.get());
  if (!closed || closed->ProductName != _firstProductionName) return;
  ShowHelpCamera(_stockHelpCamera);
  if (auto* tutorial = GetComponent<ILineTutorial>()) tutorial->StartTutorial();
}

void AssemblyLine::ItemInShop(AssemblyProduct*) {
  if (_fistActivation) {
    ShowHelpCamera(_shopHelpCamera);
    OnShopFirstActivation.Invoke();
  }
  OnProductInShop.Invoke();
}

void AssemblyLine::OnProductBuilt(AssemblyProduct* product) {
  if (!product) return;
  // Off the belt first: a product left under it would slide with every later run of the belt,
  // on its way to the row and parked alike.
  product->GetTransform().SetParent(nullptr, true);
  if (_finishedGoodsWarehouse && _finishedGoodsWarehouse->TakeProduct(product, _productMoveSpline)) return;
  ++_soldOnTheSpot;
  if (_playerData) _playerData->SetCoins(_playerData->Coins() + _productionCost);
  product->ReturnToPool();
}

// --- the line's record in the level snapshot ---------------------------------------------

namespace {

using IdleArcadeFramework::PortableItemUnloadedZone;

/// What a damaged record told, once per problem, as the other stored records report it.
void Report(const std::string& key, const std::string& problem) {
  Engine::Json::ReportUnreadable(key + " record", problem);
}

/// Brings a stored count into 0..room, saying so when it was outside.
int Clamped(const std::string& key, const std::string& what, int count, int room) {
  room = std::max(0, room);
  if (count >= 0 && count <= room) return count;
  const int kept = std::clamp(count, 0, room);
  Report(key, what + " " + std::to_string(count) + " is outside 0.." + std::to_string(room) + ", " +
                  std::to_string(kept) + " kept");
  return kept;
}

}  // namespace

void AssemblyLine::FindStateParts() {
  if (_partsFound) return;
  _partsFound = true;
  GetGameObject()->GetComponentsInChildren(_zones, true);
  _pile = GetGameObject()->GetComponentInChildren<ILineMoneyPile>(true);
}

AssemblyLineSerializeModel AssemblyLine::SaveState() {
  if (_restored) return *_restored;  // not laid out yet: what was read stays what is kept
  AssemblyLineSerializeModel m;
  SaveStateInto(m);
  return m;
}

void AssemblyLine::SaveStateInto(AssemblyLineSerializeModel& m) {
  m.PileNotes = 0;
  m.OwedNotes = 0;
  m.Parked.clear();
  std::size_t bunkers = 0;
  if (_opened) {
    FindStateParts();
    if (_pile) {
      m.PileNotes = _pile->PileNotes();
      m.OwedNotes = _pile->OwedNotes();
    }
    if (_finishedGoodsWarehouse) _finishedGoodsWarehouse->SaveParked(m.Parked);
    for (PortableItemUnloadedZone* zone : _zones)
      if (auto* bunker = dynamic_cast<IMachineBunker*>(zone->Receiver())) {
        // The line's bunkers are the same at every save: each entry keeps its name's room.
        if (bunkers == m.Bunkers.size()) m.Bunkers.emplace_back();
        m.Bunkers[bunkers].Item.assign(IdleArcadeFramework::GameItemsTypeName(zone->ItemType()));
        m.Bunkers[bunkers].Count = bunker->LoadedCount();
        ++bunkers;
      }
  }
  m.Bunkers.resize(bunkers);
}

GameFramework::RestorableDataModel& AssemblyLine::ToRestorableModel() {
  if (_restored) {  // not laid out yet: what was read stays what is kept
    Engine::Json::SerializeInto(_dataModel.Data, *_restored);
  } else {
    SaveStateInto(_saveModel);
    // Room for the record with every parking place taken (the list keeps room for all of
    // them), so that a fuller row saves into it.
    const std::size_t freePlaces = _saveModel.Parked.capacity() - _saveModel.Parked.size();
    const std::size_t widest =
        Engine::Json::WidestText(_saveModel) + freePlaces * (Engine::Json::Detail::Widest(LineParkedProductModel{}) + 1);
    if (_dataModel.Data.capacity() < widest) _dataModel.Data.reserve(widest);
    Engine::Json::SerializeInto(_dataModel.Data, _saveModel);
  }
  return _dataModel;
}

void AssemblyLine::RestoreByString(const std::string& serializedData) {
  // A snapshot from before lines kept their state holds no text for them: nothing to lay out.
  if (serializedData.empty()) return;
  GameFramework::JsonSerializer serializer;
  AssemblyLineSerializeModel model;
  if (serializer.DeserializeInto(serializedData, model, KeyName() + " record") ==
      GameFramework::ISerializer::ReadResult::Missing) {
    Report(KeyName(), "the line starts empty");
    return;
  }
  _restored = std::move(model);
  if (_opened) ApplyRestoredState();
}

AssemblyProduct* AssemblyLine::FinishedProduct(glm::vec4 color) {
  AssemblyLineProductSpawner* spawner = _assemblyLineController ? _assemblyLineController->_spawner : nullptr;
  AssemblyProduct* product = spawner ? spawner->SpawnProduct() : nullptr;
  if (!product) return nullptr;
  product->GetTransform().SetParent(nullptr, true);  // out of the pool's holder, and never on the belt
  if (auto* look = product->GetComponent<ProductLook>()) look->ShowFinished(glm::clamp(color, glm::vec4(0.0f), glm::vec4(1.0f)));
  return product;
}

void AssemblyLine::ApplyRestoredState() {
  if (!_restored) return;
  const AssemblyLineSerializeModel state = std::move(*_restored);
  _restored.reset();
  const std::string& key = KeyName();

  // Bunkers and tanks: parts from the line's own stocks' pools, laid in at once.
  FindStateParts();
  const std::vector<PortableItemUnloadedZone*>& zones = _zones;
  for (const LineBunkerModel& b : state.Bunkers) {
    auto at = std::find_if(zones.begin(), zones.end(), [&](PortableItemUnloadedZone* z) {
      return IdleArcadeFramework::GameItemsTypeName(z->ItemType()) == b.Item && dynamic_cast<IMachineBunker*>(z->Receiver());
    });
    if (at == zones.end()) {
      Report(key, "no bunker takes \"" + b.Item + "\", its " + std::to_string(b.Count) + " left out");
      continue;
    }
    IdleArcadeFramework::IPortableItemsReceiver<IdleArcadeFramework::PortableItem>* receiver = (*at)->Receiver();
    const int count = Clamped(key, "bunker " + b.Item + " count", b.Count, receiver->Capacity());
    for (int i = 0; i < count; ++i) {
      IdleArcadeFramework::PortableItem* item = nullptr;
      for (IdleArcadeFramework::ItemsSpawner* stock : _itemsSpawners)
        if (stock && (item = stock->TakePooledItem((*at)->ItemType()))) break;
      if (!item) break;
      Engine::GameObject* anchor = receiver->GetLoadAnchor();
      item->GetTransform().SetPositionAndRotation(anchor->GetTransform().Position(), anchor->GetTransform().Rotation());
      receiver->Loaded(item);
    }
  }

  // The parked products, finished in their colours, each in its slot.
  const int parkedRoom = std::min<int>(kMaxRecordCount, static_cast<int>(state.Parked.size()));
  if (parkedRoom < static_cast<int>(state.Parked.size()))
    Report(key, std::to_string(state.Parked.size()) + " parked products, the first " + std::to_string(parkedRoom) + " kept");
  for (int i = 0; i < parkedRoom; ++i) {
    const LineParkedProductModel& m = state.Parked[static_cast<std::size_t>(i)];
    AssemblyProduct* product = FinishedProduct(m.Color);
    if (!product) break;
    if (!_finishedGoodsWarehouse || !_finishedGoodsWarehouse->ParkRestored(m.Slot, product, m.Yaw)) {
      Report(key, "parking slot " + std::to_string(m.Slot) + " does not exist or is taken, its product left out");
      product->ReturnToPool();
    }
  }

  // The pile, with what was still owed to it.
  if (ILineMoneyPile* pile = _pile) {
    const int onPile = Clamped(key, "PileNotes", state.PileNotes, pile->NotesRoom());
    const int owed = Clamped(key, "OwedNotes", state.OwedNotes, pile->NotesRoom() - onPile);
    pile->RestorePile(onPile + owed);
  }
}
