#pragma once
// What every bunker, paint tank and repair receiver offers to the unloaders.
#include <cstdint>

#include "arcade/balance_link.h"
#include "arcade/portable_item.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

template <class T>
class IPortableItemsReceiver {
 public:
  virtual ~IPortableItemsReceiver() = default;
  /// How many more items it accepts now; 0 when full.
  virtual std::int32_t Capacity() = 0;
  /// Where the next item lands; called once per item sent, when its flight starts (a receiver
  /// may reserve a place for it here).
  virtual Engine::GameObject* GetLoadAnchor() = 0;
  /// The item has landed; the receiver keeps it or returns it to its pool.
  virtual void Loaded(T* item) = 0;
};

class PortableItemsReceiver : public BalanceBoundComponent, public IPortableItemsReceiver<PortableItem> {
 public:
  Engine::GameObject* _loadAnchor = nullptr;  ///< designer data

  std::int32_t Capacity() override { return GetCapacity(); }
  Engine::GameObject* GetLoadAnchor() override { return _loadAnchor ? _loadAnchor : GetGameObject(); }
  void Loaded(PortableItem* item) override = 0;
  virtual std::int32_t GetCapacity() = 0;
  /// The machine takes a part out (and returns it to its pool with `isDeleteItem`).
  virtual PortableItem* GetItem(bool isDeleteItem) = 0;
  virtual std::int32_t ItemsCount() = 0;
};

/// Extra receivers served by an extra unloader kind U (the repair receiver by the repair unloader).
template <class U>
class IOtherItemsReceiver {
 public:
  virtual ~IOtherItemsReceiver() = default;
  virtual std::int32_t Capacity() = 0;
  virtual Engine::GameObject* LoadItemsPosition() = 0;
  virtual void Load(PortableItem* item) = 0;
};

}  // namespace IdleArcadeFramework
