#pragma once
// Everything the worker carries: a pooled item with a kind and a stacking height.
#include "arcade/game_items_type.h"
#include "arcade/item_place.h"
#include "framework/pools.h"

namespace IdleArcadeFramework {

class PortableItem : public GameFramework::PooledItem<PortableItem> {
 public:
  ItemPlace<PortableItem>* Placement = nullptr;  ///< last slot it was put into; not cleared on leaving

  GameItemsType _itemType = GameItemsType::PaintBicycle;  ///< designer data per template
  float _height = 0.5f;                                    ///< room it takes in a carried stack, world units
  Engine::ObjectRef<Engine::Component> _collider;          ///< its collision volume, optional

  GameItemsType ItemType() const { return _itemType; }
  float Height() const { return _height; }
  Engine::Component* Collider() const { return _collider.Get(); }

  void TakeItemInitialize() override;
  /// Stops any flight or shrink so that it does not go on while the item rests in the pool.
  void ReturnItemDeactivation() override;

  /// Sends the item back to its own pool; without a pool it is hidden instead.

 protected:
  void OnEnable() override;
};

}  // namespace IdleArcadeFramework
