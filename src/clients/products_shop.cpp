/*
 * Runs a shop's sales as separate routines. One loop waits for a client and then a product, marks
 * the slot as taken, and starts a payment and a ride that no longer depend on the loop. The ride
 * reports back through callbacks that free the slot, count the sale or put the product up for sale
 * again. Payment keeps a running debt beside the pile, so a full pile delays notes instead of
 * losing them.
 */
#include "clients/products_shop.h"

#include <algorithm>

#include "clients/clients_queue.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/game_nav_mesh_npc.h"
#include "platform/core/game_object.h"
#include "platform/spline/spline_path.h"

void ProductsShop::Awake() {
  _shopPayment = GetComponent<ClietsShopPayment>();
  // The exit path builds its samples now rather than at the first sale.
  if (_drivePath) _drivePath->Length();
  // The holder has to exist before the pool, which takes its transform as the parent of the
  // drivers.
  _driversHolder = Engine::GameObject::Create("Drivers", &GetTransform());
  _driversHolder->SetActive(false);
  _drivers = GameFramework::SimplePool<ClientDriver>(_clientDriver, _driverPoolSize, &_driversHolder->GetTransform());
  if (_clientDriver) _drivers.Initialize();
}

void ProductsShop::WakePools() {
  if (_poolsWoken) return;
  _poolsWoken = true;
  _drivers.WakeIdle();
  if (_shopPayment) _shopPayment->WakePool();
}

void ProductsShop::ReadyToSell(bool isReady) {
  StopRoutine(_sellProc);
  _sellProc = {};
  if (isReady) _sellProc = StartRoutine(SellProc());
}

Engine::Task ProductsShop::SellProc() {
  if (!_clients || !_goodsWarehouse) co_return;
  while (true) {
    co_await Engine::WaitUntil([this] { return _clients->CountClientsReadyToBuy() != 0; });
    co_await Engine::WaitUntil([this] { return _goodsWarehouse->IsHaveProduct(); });
    // Read after both waits, since the queue can change while a product is awaited; a null client
    // just sends the loop round again.
    GameNavMeshNPC* client = _clients->GetFirstClient();
    if (client && !client->CanWalk()) {
      // It could never reach a product: it goes, unserved and without paying, and the next one is called.
      client->BackToPool();
      continue;
    }
    WarehoucePlacementSlot* slot = _goodsWarehouse->GetEmptySlot();
    if (!client || !slot) continue;
    StartRoutine(ClientPay(client));
    // Set before the loop can wait again, so that the next client is not given this product.
    // FreeSlot clears it after a sale, and the last callback in Sale when the client is lost.
    slot->IsReservedByClient = true;
    TakeProductAndDrive sale;
    sale.Product = slot->Product;
    sale.Client = client;
    sale.DrivePath = _drivePath;
    sale.Driver = &_drivers;
    sale.Slot = slot;
    ++_salesStarted;
    StartRoutine(Sale(sale));
  }
}

Engine::Task ProductsShop::Sale(TakeProductAndDrive sale) {
  // The counting callback goes through this reference, so it does nothing if the shop no longer
  // exists by then.
  Engine::ObjectRef<ProductsShop> self(this);
  co_await sale.TakeAndDrive([this](WarehoucePlacementSlot* s) { FreeSlot(s); },
                             [self](WarehoucePlacementSlot*) {
                               if (auto* shop = self.Get()) ++shop->_salesCompleted;
                             },
                             [this](WarehoucePlacementSlot* s) {
                               // The client is gone: the product is for sale again.
                               if (s) s->IsReservedByClient = false;
                             });
}

void ProductsShop::FreeSlot(WarehoucePlacementSlot* slot) {
  if (!slot) return;
  slot->IsReserved = false;
  slot->IsReservedByClient = false;
  slot->Product.Reset();
  // Comes last, so the warehouse updates from a slot that is already empty.
  if (_goodsWarehouse) _goodsWarehouse->UpdateSlots();
}

Engine::Task ProductsShop::ClientPay(Engine::ObjectRef<GameNavMeshNPC> client) {
  Engine::GameObject* from = client ? client->PayPoint() : GetGameObject();
  co_await Pay(Engine::ObjectRef<Engine::GameObject>(from), MoneyItemsPerSale());
}

Engine::Task ProductsShop::Pay(Engine::ObjectRef<Engine::GameObject> from, int count) {
  if (!_shopPayment || count <= 0) co_return;
  // Owed from the call on: a save in between keeps the whole price, on the pile or owed.
  _owedNotes += count;
  for (int i = 0; i < count; ++i) {
    // A full pile keeps the rest of the payment until the worker takes the pile.
    if (!_shopPayment->HasRoom()) co_await Engine::WaitUntil([this] { return _shopPayment->HasRoom(); });
    _shopPayment->PutMoney(from ? from.Get() : GetGameObject());
    // No wait separates this from PutMoney, so no other routine runs between the two.
    --_owedNotes;
    co_await Engine::WaitSeconds(_payPeriod);
  }
}

int ProductsShop::NotesRoom() const {
  // With 24 places, 4 slots, 3 drivers and 5 notes a sale, the room is 24 + (4 + 3) * 5 = 59.
  const int places = _shopPayment && _shopPayment->Grid() ? _shopPayment->Grid()->PlacesCount() : 0;
  const int sales = (_goodsWarehouse ? _goodsWarehouse->CountPlaces() : 0) + std::max(0, _driverPoolSize);
  return places + sales * MoneyItemsPerSale();
}

void ProductsShop::RestorePile(int notes) {
  if (!_shopPayment || notes <= 0) return;
  // Notes go straight onto the pile until it refuses one, and Pay owes the rest: 30 notes on a
  // pile with room for 24 leave 6 owed.
  int placed = 0;
  while (placed < notes && _shopPayment->PlaceMoney()) ++placed;
  if (placed < notes) StartRoutine(Pay(Engine::ObjectRef<Engine::GameObject>(GetGameObject()), notes - placed));
}
