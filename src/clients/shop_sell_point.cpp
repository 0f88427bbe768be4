/*
 * Keeps a sell zone's floor marker and effect in step with the shop's parking row. Awake links to
 * the warehouse and sets the first state directly, without posting an event; after that a slot
 * change runs ParkSlotsChange, which also posts the free count. OnDestroy drops the link.
 */
#include "clients/shop_sell_point.h"

#include "clients/finished_goods_warehouse.h"
#include "clients/products_shop.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"

void ShopSellPoint::Awake() {
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
  FinishedGoodsWarehouse* warehouse = _shop ? _shop->GoodsWarehouse() : nullptr;
  _subscribed = warehouse;
  if (!warehouse) return;
  _links.Add(warehouse->OnParkSlotsChange(), [this](int n) { ParkSlotsChange(n); }, this);
  // Whichever woke first, the marker starts right.
  const bool show = warehouse->FreeCountPlaces() != warehouse->CountPlaces();
  if (_sensorView) _sensorView->SetActive(show);
  if (_activeZoneFx) _activeZoneFx->SetActive(show);
}

void ShopSellPoint::OnDestroy() { _links.RemoveAll(); }

void ShopSellPoint::ParkSlotsChange(int count) {
  // The count is of free places: with 6 places, 6 hides the marker and 5 shows it.
  const bool show = _subscribed && count != _subscribed->CountPlaces();
  if (_sensorView) _sensorView->SetActive(show);
  if (_activeZoneFx) _activeZoneFx->SetActive(show);
  if (_events) {
    GameFramework::GameEvents::ParkZoneProductsCount record;
    record.FreePlaceCount = count;
    record.SellPoint = this;
    _events->SetEvent<GameFramework::GameEvents::ParkZoneProductsCount>(record, false);
  }
}
