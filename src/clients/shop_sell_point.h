#pragma once
// A shop's sell zone on the floor: whoever stands in it (IShopSellZoneSensitive) is told, and
// its floor marker shows while the shop's parking row holds something.
#include "arcade/obstacle.h"
#include "clients/shop_sell_zone_sensitive.h"
#include "factory/signal_links.h"
#include "platform/core/component.h"

namespace GameFramework {
class Events;
}
class FinishedGoodsWarehouse;
class ProductsShop;

class ShopSellPoint : public IdleArcadeFramework::Obstacle<IShopSellZoneSensitive> {
 public:
  ProductsShop* _shop = nullptr;
  Engine::GameObject* _sensorView = nullptr;    ///< floor marker, shown while the row holds something
  Engine::GameObject* _activeZoneFx = nullptr;  ///< optional effect shown with it

  ProductsShop* Shop() const { return _shop; }
  Engine::Transform* SensorTransform() const { return _sensorView ? &_sensorView->GetTransform() : &GetTransform(); }
  void ObstacleTouch(IShopSellZoneSensitive* other) override { other->ShopSellZoneEnter(this); }
  void ObstacleExit(IShopSellZoneSensitive* other) override { other->ShopSellZoneExit(this); }
  /// Shows the marker while some slot is taken or reserved, and posts ParkZoneProductsCount.
  void ParkSlotsChange(int count);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  GameFramework::Events* _events = nullptr;
  Engine::ObjectRef<FinishedGoodsWarehouse> _subscribed;
  SignalLinks _links;
};
