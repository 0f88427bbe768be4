#pragma once
// Fills a stock's grid with pooled items, one every SpawnPeriod seconds, pausing while full.
#include <optional>

#include "arcade/balance_link.h"
#include "arcade/grid_placement.h"
#include "arcade/portable_item.h"
#include "framework/pools.h"
#include "platform/tasks/cancellation.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {

class ItemsSpawner : public BalanceBoundComponent, public IBalancePrefix {
 public:
  ItemsSpawner() { BalanceField(Gameplay::Balance::BalanceFieldNames::SpawnPeriod, SpawnPeriod); }

  BalanceFieldPrefix _prefix = BalanceFieldPrefix::none;  ///< balance group of the period
  GameFramework::SimplePool<PortableItem> _itemsPool;      ///< the stock's item template and holder
  float SpawnPeriod = 1.0f;                                ///< seconds between two items (balance field "SpawnPeriod")
  GridPlacementPortableItems* _placement = nullptr;        ///< the stock's pile

  BalanceFieldPrefix Prefix() const override { return _prefix; }

  /// Fills the pool, builds the grid and starts spawning. Later calls only restart a stopped loop.
  void Initialize();
  /// Makes the pool's copies ahead of play, woken once (see SimplePool::Prewarm), so that the
  /// stock's spawns allocate nothing; Initialize then makes none. Called at level start.
  void PrewarmPool();
  void StartSpawn();
  void StopSpawn();
  /// The topmost item, taken out of the grid (which wakes the loop), or nullptr when empty.
  PortableItem* GetItem();
  /// An item of `type` straight from the pool (not from the stock's pile), out in the world, for
  /// what a restart lays out again; nullptr when this stock's items are of another kind or none
  /// is idle.
  PortableItem* TakePooledItem(GameItemsType type);

  bool IsInitialized() const { return _initialized; }
  bool IsSpawning() const { return Engine::IsTaskRunning(_spawnTask); }

 protected:
  void OnDestroy() override;

 private:
  Engine::Task SpawnLoop(Engine::CancellationToken token);
  std::optional<Engine::CancellationSource> _cancellation;
  Engine::RoutineHandle _spawnTask;
  bool _initialized = false;
};

}  // namespace IdleArcadeFramework
