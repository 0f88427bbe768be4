#pragma once
// A helper's stack: the worker's stock loader, taking one part a second from a stock it stands at.
#include "arcade/actor_stock_items_loader.h"

class NPCItemsLoader : public IdleArcadeFramework::ActorStockItemsLoader {
 public:
  NPCItemsLoader() { _delayBetweenItems = 1.0f; }
};
