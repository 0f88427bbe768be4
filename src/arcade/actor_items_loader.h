#pragma once
// The carried stack: takes items up to a capacity, flies each onto the top, hands out the
// topmost item of a kind, closes the gap, and drops everything on request.
#include <functional>
#include <vector>

#include "arcade/balance_link.h"
#include "arcade/game_items_type.h"
#include "arcade/portable_item.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace IdleArcadeFramework {

/// A carrier seen by the unloaders.
class IActorPortableItems {
 public:
  virtual ~IActorPortableItems() = default;
  virtual bool HasItemsType(GameItemsType type) const = 0;
  /// Takes the topmost item of that kind off the carrier, or returns nullptr.
  virtual PortableItem* GetItem(GameItemsType type) = 0;
};

/// A carrier's loaded state, for animation and HUD.
class ILoadedStateEvents {
 public:
  virtual ~ILoadedStateEvents() = default;
  virtual Engine::Signal<>& OnLoaded() = 0;
  virtual Engine::Signal<>& OnUnloadedAll() = 0;
};

/// Throws a dropped stack away.
class IItemsEjector {
 public:
  virtual ~IItemsEjector() = default;
  /// Copies `items` before anything else, so the caller may clear its list at once.
  virtual void Eject(const std::vector<PortableItem*>& items, std::function<void()> onComplete) = 0;
};

class ActorItemsLoader : public BalanceBoundComponent, public ILoadedStateEvents, public IActorPortableItems {
 public:
  ActorItemsLoader() = default;

  Engine::Transform* _loadItemsStartPoint = nullptr;  ///< stack base on the back; landed items become its children
  float _loadMaxCount = 4;                            ///< capacity in items (balance field "Capacity")
  float _loadItemScaleFXFactor = 1.1f;                ///< stack pulse size
  float _loadItemScaleFXDuration = 0.05f;             ///< seconds of one half of the pulse
  float _loadDuration = 0.2f;                         ///< seconds of an item's flight onto the stack
  float _loadUpFactor = 1.2f;                         ///< arc factor of that flight

  Engine::Signal<>& OnLoaded() override { return _onLoaded; }
  Engine::Signal<>& OnUnloaded() { return _onUnloaded; }
  Engine::Signal<>& OnUnloadedAll() override { return _onUnloadedAll; }

  void LoadItem(PortableItem* item);
  virtual bool CanLoad(GameItemsType type) const;
  PortableItem* GetItem(GameItemsType type) override;
  bool HasItemsType(GameItemsType type) const override;
  virtual void DropAllItems();

  const std::vector<PortableItem*>& LoadedItems() const { return _loadedItems; }
  int Count() const { return static_cast<int>(_loadedItems.size()); }
  Engine::Transform* LoadPoint() const { return _loadPoint; }
  IItemsEjector* ItemsEjector() const { return _itemsEjector; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void StackPulse();
  bool HasLanded(const PortableItem* item) const;

  std::vector<PortableItem*> _loadedItems;  ///< bottom first; an item is in from the start of its flight
  Engine::Transform* _loadPoint = nullptr;  ///< "ItemLoadPoint": where the next item lands
  IItemsEjector* _itemsEjector = nullptr;

 private:
  Engine::Signal<> _onLoaded;
  Engine::Signal<> _onUnloaded;
  Engine::Signal<> _onUnloadedAll;
};

}  // namespace IdleArcadeFramework
