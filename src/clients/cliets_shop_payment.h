#pragma once
// The shop's money pile: the notes a client pays jump from the client onto a grid beside the
// shop, where the worker picks them up.
#include "arcade/collectable_item.h"
#include "arcade/grid_placement.h"
#include "framework/pools.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

/// The shop's money pile.
class ClietsShopPayment : public Engine::Component {
 public:
  Engine::Signal<> OnMoneyLanded;  ///< a paid note has landed on the pile (its jump is over)
  GameFramework::SimplePool<IdleArcadeFramework::CollectableItem> _pool;  ///< the money items
  float _moneyFlyUpFactor = 1.5f;   ///< jump height of a paid item
  float _moneyFlyUpDuration = 1.0f; ///< seconds of that jump

  /// One item from the pool jumps from `fromPoint` onto a free place of the pile; none, and
  /// nothing taken, when the pile is full.
  IdleArcadeFramework::CollectableItem* PutMoney(Engine::GameObject* fromPoint);
  /// Lays one item from the pool on a free place of the pile at once (a restored pile); false
  /// when the pile is full.
  bool PlaceMoney();
  /// Items out of the pool: on the pile, flying onto it, or on their way to the worker.
  int ItemsOut() const { return _pool.MadeCount() - static_cast<int>(_pool.IdleCount()); }
  bool HasRoom() const { return _gridItems && _gridItems->GetFreePlace(); }
  IdleArcadeFramework::GridPlacementCollectableItems* Grid() const { return _gridItems; }
  /// Wakes the idle money items once (see SimplePool::WakeIdle).
  void WakePool() { _pool.WakeIdle(); }

 protected:
  void Awake() override;

 private:
  IdleArcadeFramework::GridPlacementCollectableItems* _gridItems = nullptr;
};
