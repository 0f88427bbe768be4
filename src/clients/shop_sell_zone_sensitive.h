#pragma once
// What stands in a shop's sell zone: told when it enters and leaves.
class ShopSellPoint;

class IShopSellZoneSensitive {
 public:
  virtual ~IShopSellZoneSensitive() = default;
  virtual void ShopSellZoneEnter(ShopSellPoint* sellPoint) = 0;
  virtual void ShopSellZoneExit(ShopSellPoint* sellPoint) = 0;
};
