/*
 * Passes the worker's entering and leaving of a sell zone to that point's shop as ReadyToSell true
 * or false.
 */
#include "clients/player_shop_sell_action.h"

#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"

void PlayerShopSellAction::ShopSellZoneEnter(ShopSellPoint* sellPoint) {
  if (sellPoint && sellPoint->Shop()) sellPoint->Shop()->ReadyToSell(true);
}

void PlayerShopSellAction::ShopSellZoneExit(ShopSellPoint* sellPoint) {
  if (sellPoint && sellPoint->Shop()) sellPoint->Shop()->ReadyToSell(false);
}
