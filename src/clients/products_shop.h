#pragma once
// The shop of a line. While the worker stands in the sell zone the shop serves the queue: the
// head client pays at once (money items jump onto the pile), then walks to the highest
// sellable product and rides it away. Leaving the zone stops calling new clients; sales under
// way run to their end. The notes on the pile and those owed to it are kept in the line's
// record across a restart.
#include <vector>

#include "clients/cliets_shop_payment.h"
#include "clients/client_driver.h"
#include "clients/take_product_and_drive.h"
#include "factory/line_state.h"
#include "framework/pools.h"
#include "platform/core/component.h"
#include "platform/tasks/task.h"

namespace Engine {
class SplinePath;
}
class ClientsQueue;
class FinishedGoodsWarehouse;
class GameNavMeshNPC;

class ProductsShop : public Engine::Component, public ILineMoneyPile {
 public:
  ClientsQueue* _clients = nullptr;
  FinishedGoodsWarehouse* _goodsWarehouse = nullptr;
  Engine::SplinePath* _drivePath = nullptr;  ///< the leaving clients' exit path
  Engine::Prefab _clientDriver;             ///< the vehicle driver made for each sale
  int _driverPoolSize = 3;                  ///< drivers made when the shop wakes [Limit: >= 0]
  int _price = 500;                         ///< coins a sale pays
  int _moneyCoinsByUnit = 100;              ///< coins per money item
  float _payPeriod = 0.05f;                 ///< seconds between two paid items

  FinishedGoodsWarehouse* GoodsWarehouse() const { return _goodsWarehouse; }
  /// True starts serving (restarting a routine already running, so two entries never serve
  /// twice); false stops calling new clients.
  void ReadyToSell(bool isReady);
  bool IsSelling() const { return IsRoutineRunning(_sellProc); }
  /// Items one sale puts on the pile: _price / _moneyCoinsByUnit, 0 without a unit.
  int MoneyItemsPerSale() const { return _moneyCoinsByUnit > 0 ? _price / _moneyCoinsByUnit : 0; }
  int SalesStarted() const { return _salesStarted; }
  int SalesCompleted() const { return _salesCompleted; }
  GameFramework::SimplePool<ClientDriver>& Drivers() { return _drivers; }
  /// Wakes the drivers and money items made when the shop woke, once, at level start: copies
  /// made inside the level's build would otherwise first wake (and allocate) in play.
  void WakePools();

  // ILineMoneyPile: what the line's record keeps of the pile.
  int PileNotes() const override { return _shopPayment ? _shopPayment->ItemsOut() : 0; }
  int OwedNotes() const override { return _owedNotes; }
  int NoteValue() const override { return _moneyCoinsByUnit; }
  int NotesRoom() const override;
  void RestorePile(int notes) override;

 protected:
  void Awake() override;

 private:
  Engine::Task SellProc();
  Engine::Task ClientPay(Engine::ObjectRef<GameNavMeshNPC> client);
  /// Puts `count` owed items on the pile from `from` (the shop itself when gone), waiting for room.
  Engine::Task Pay(Engine::ObjectRef<Engine::GameObject> from, int count);
  Engine::Task Sale(TakeProductAndDrive sale);
  void FreeSlot(WarehoucePlacementSlot* slot);

  ClietsShopPayment* _shopPayment = nullptr;
  GameFramework::SimplePool<ClientDriver> _drivers;
  Engine::GameObject* _driversHolder = nullptr;
  Engine::RoutineHandle _sellProc;
  int _salesStarted = 0;
  int _salesCompleted = 0;
  int _owedNotes = 0;  ///< items paid and not on the pile yet
  bool _poolsWoken = false;
};
