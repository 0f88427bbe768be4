#pragma once
// The worker's part in selling: standing in a sell zone opens its shop, leaving it closes it.
#include "clients/shop_sell_zone_sensitive.h"
#include "platform/core/component.h"

/// On the worker: standing in a sell zone opens its shop.
class PlayerShopSellAction : public Engine::Component, public IShopSellZoneSensitive {
 public:
  void ShopSellZoneEnter(ShopSellPoint* sellPoint) override;
  void ShopSellZoneExit(ShopSellPoint* sellPoint) override;
};
