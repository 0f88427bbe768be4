/*
 * Gathers what the pilot can see of the level. Refresh() rebuilds the lists of places from a scene
 * walk, copying each place's position and, for pads and zones, its item type. The counts are not
 * copied: methods such as Ready(), Free() and PileValue() follow the stored reference to the live
 * object whenever they are asked. So between refreshes the counts are current, while the set of
 * places and their positions date from the last walk. A place whose object is gone answers 0 or
 * false.
 */
#include "autopilot/scene_view.h"

#include "arcade/player_mover.h"

#include "arcade/actor_stock_items_loader.h"
#include "arcade/ground_button.h"
#include "arcade/items_spawner.h"
#include "arcade/items_stock.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "clients/client_money.h"
#include "clients/clients_queue.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "factory/machine_interfaces.h"
#include "factory/repair_tool_receiver.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"

namespace Autopilot {

using namespace IdleArcadeFramework;

namespace {
// Must equal the object's name exactly, or DropButton() stays null.
constexpr const char* kDropButtonName = "Drop Button";
}  // namespace

int PadPlace::Ready() const {
  auto* p = pad.Get();
  ItemsStock* stock = p ? p->Controller() : nullptr;
  ItemsSpawner* spawner = stock ? stock->Spawner() : nullptr;
  if (!spawner || !spawner->_placement) return 0;
  return spawner->_placement->CountReadyItems();
}

// The receiver's capacity is the room it has left, so 0 means either full or no receiver.
int ZonePlace::Free() const {
  auto* z = zone.Get();
  auto* receiver = z ? z->Receiver() : nullptr;
  return receiver ? receiver->Capacity() : 0;
}

int ZonePlace::Loaded() const {
  auto* z = zone.Get();
  if (!z) return 0;
  // A machine's counter says what it has left; a plain pile counts what it keeps.
  if (auto* bunker = z->GetComponent<IMachineBunker>()) return bunker->LoadedCount();
  // A receiver that is neither behind a bunker nor a pile reports 0, and EmptyStationClock then
  // counts the station as empty.
  if (auto* pile = dynamic_cast<PortableItemsReceiver*>(z->Receiver())) return pile->ItemsCount();
  return 0;
}

// A receiver with capacity is one that takes a tool now, which is how a breakdown is recognised. A
// hidden one never counts as broken, even if it was open at the last refresh.
bool RepairPlace::Broken() const {
  auto* r = receiver.Get();
  return r && r->GetGameObject()->ActiveInHierarchy() && r->Capacity() > 0;
}

namespace {
// Null when the sell point is gone or has no shop; the shop counts below all turn that into 0.
ProductsShop* ShopOf(const ShopPlace& s) {
  auto* point = s.sellPoint.Get();
  return point ? point->Shop() : nullptr;
}
GridPlacementCollectableItems* PileOf(const ShopPlace& s) {
  auto* zone = s.moneyZone.Get();
  return zone ? zone->_gridPlacement : nullptr;
}
}  // namespace

int ShopPlace::Sellable() const {
  ProductsShop* shop = ShopOf(*this);
  if (!shop || !shop->_goodsWarehouse) return 0;
  int n = 0;
  for (const WarehoucePlacementSlot& slot : shop->_goodsWarehouse->PlacementSlots()) n += slot.IsSellable() ? 1 : 0;
  return n;
}

int ShopPlace::Slots() const {
  ProductsShop* shop = ShopOf(*this);
  return shop && shop->_goodsWarehouse ? shop->_goodsWarehouse->CountPlaces() : 0;
}

int ShopPlace::Waiting() const {
  ProductsShop* shop = ShopOf(*this);
  return shop && shop->_clients ? shop->_clients->CountClientsReadyToBuy() : 0;
}

int ShopPlace::Sales() const {
  ProductsShop* shop = ShopOf(*this);
  return shop ? shop->SalesCompleted() : 0;
}

int ShopPlace::PileItems() const {
  auto* pile = PileOf(*this);
  return pile ? pile->CountReadyItems() : 0;
}

int ShopPlace::PilePlaces() const {
  auto* pile = PileOf(*this);
  return pile ? pile->PlacesCount() : 0;
}

// Goes over every place of the pile, since notes need not lie in the first ones; empty places add
// nothing. Three notes worth 5 on a pile of twelve places give 15.
int ShopPlace::PileValue() const {
  auto* pile = PileOf(*this);
  if (!pile) return 0;
  int coins = 0;
  for (int i = 0; i < pile->PlacesCount(); ++i)
    if (CollectableItem* item = pile->PlaceAt(i)->Item()) coins += item->Value();
  return coins;
}

SceneView::SceneView() {
  _shops.reserve(8);
  _shopScratch.reserve(8);
  _pads.reserve(kExpectedPlaces);
  _zones.reserve(kExpectedPlaces);
  _repairs.reserve(kExpectedPlaces);
  _padScratch.reserve(kExpectedPlaces);
  _zoneScratch.reserve(kExpectedPlaces);
  _repairScratch.reserve(kExpectedPlaces);
  _buttonScratch.reserve(kExpectedPlaces);
}

ActorStockItemsLoader* SceneView::Worker() const { return _worker.Get(); }
Engine::Joystick* SceneView::Stick() const { return _stick.Get(); }

// The object is remembered even while hidden, so whether it shows is checked at each call.
Engine::Button* SceneView::DropButton() const {
  Engine::GameObject* o = _dropObject.Get();
  if (!o || !o->ActiveInHierarchy()) return nullptr;
  return o->GetComponent<Engine::Button>();
}

void SceneView::Refresh(Engine::World& world) {
  // The worker, the stick and the HUD live as long as the level: looked up once per scene.
  // The worker is the one the stick moves: helpers carry the same loader.
  if (!_worker)
    if (auto* mover = world.FindObjectOfType<IdleArcadeFramework::Player::PlayerMover>())
      _worker = mover->GetGameObject()->GetComponent<ActorStockItemsLoader>();
  if (!_stick) _stick = world.FindObjectOfType<Engine::Joystick>();
  // The search includes hidden objects because the button shows only while something is carried;
  // an active-only search with empty hands would miss it.
  if (!_dropObject) {
    _buttonScratch.clear();
    world.FindObjectsOfType(_buttonScratch, true);
    for (Engine::Button* b : _buttonScratch)
      if (b->GetGameObject()->Name() == kDropButtonName) _dropObject = b->GetGameObject();
  }

  // Only what is active: a closed line's stations are hidden and not worth a walk.
  _pads.clear();
  // clear() keeps the vectors' capacity, so repeated refreshes reuse the same memory. Each scratch
  // list is emptied before its walk so that no pointer from an earlier one is read.
  _padScratch.clear();
  world.FindObjectsOfType(_padScratch);
  for (auto* pad : _padScratch) {
    ItemsStock* stock = pad->Controller();
    if (!stock) continue;
    _pads.push_back({pad, stock->ItemsType(), pad->GetTransform().Position()});
  }
  _zones.clear();
  _zoneScratch.clear();
  world.FindObjectsOfType(_zoneScratch);
  for (auto* zone : _zoneScratch) _zones.push_back({zone, zone->ItemType(), zone->GetTransform().Position()});
  _repairs.clear();
  _repairScratch.clear();
  world.FindObjectsOfType(_repairScratch);
  for (auto* r : _repairScratch) _repairs.push_back({r, r->GetTransform().Position()});
  _shops.clear();
  _shopScratch.clear();
  world.FindObjectsOfType(_shopScratch);
  for (auto* point : _shopScratch) {
    ProductsShop* shop = point->Shop();
    // The money zone is looked for beneath the shop's own object, which pairs each sell point with
    // its own pile. Without one, the money position falls back to the sell point, so it is still a
    // real spot in the level, and the pile counts are 0.
    MoneySensorZone* money = shop ? shop->GetComponentInChildren<MoneySensorZone>() : nullptr;
    _shops.push_back({point, money, point->GetTransform().Position(),
                      money ? money->GetTransform().Position() : point->GetTransform().Position()});
  }
}

}  // namespace Autopilot
