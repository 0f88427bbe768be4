#pragma once
// Money lying on the floor: a pooled item with a kind, a height and a value.
#include <cstdint>

#include "arcade/game_items_type.h"
#include "arcade/item_place.h"
#include "framework/pools.h"

namespace IdleArcadeFramework {

class CollectableItem;

/// Components that react to touching a collectable.
class ICollectableItemSensitive {
 public:
  virtual ~ICollectableItemSensitive() = default;
  virtual void TouchCollectableItem(CollectableItem* item) = 0;
};

class CollectableItem : public GameFramework::PooledItem<CollectableItem> {
 public:
  ItemPlace<CollectableItem>* Placement = nullptr;  ///< last slot it was put into

  GameItemsType _itemType = GameItemsType::ClientMoney;  ///< designer data per template
  float _height = 0.5f;                                   ///< world units
  Engine::ObjectRef<Engine::Component> _collider;         ///< its collision volume, optional
  std::int32_t _value = 0;                                ///< money credited when collected

  GameItemsType ItemType() const { return _itemType; }
  float Height() const { return _height; }
  std::int32_t Value() const { return _value; }
  Engine::Component* Collider() const { return _collider.Get(); }

  /// Called when the shop lays the item down and when a collector starts pulling it.
  virtual void StartCollect() {}
  void TakeItemInitialize() override;
  void ReturnItemDeactivation() override;

  void OnTriggerEnter(Engine::Collider* other) override;
  /// The touch of another object's volume, by object (the physics callback resolves it).
  void TouchedBy(Engine::GameObject* other);

 protected:
  void OnEnable() override;
};

}  // namespace IdleArcadeFramework
