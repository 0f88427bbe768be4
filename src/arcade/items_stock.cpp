/*
 * Passes requests for a part on to the ItemsSpawner of the same object.
 */
#include "arcade/items_stock.h"

#include "arcade/items_spawner.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

void ItemsStock::Awake() { _itemsSpawner = GetComponent<ItemsSpawner>(); }

PortableItem* ItemsStock::GetItem() {
  // Covers a call made before Awake has found the spawner.
  if (!_itemsSpawner) _itemsSpawner = GetComponent<ItemsSpawner>();
  return _itemsSpawner ? _itemsSpawner->GetItem() : nullptr;
}

}  // namespace IdleArcadeFramework
