/*
 * Keeps a pile stocked by a background loop that moves items from a pool into free grid slots.
 * Initialize prepares the pool and grid on its first call and then starts the loop; PrewarmPool
 * may run before it. GetItem empties a slot, and the slot's signal sets the flag the waiting loop
 * polls. The cancellation source is shared: StopSpawn cancels it, and Initialize replaces it.
 */
#include "arcade/items_spawner.h"

#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

void ItemsSpawner::Initialize() {
  if (!_initialized) {
    _initialized = true;
    _itemsPool.InitializeOnce();  // the level may have woken the pool first
    if (_placement) _placement->Initialize();
  }
  // A loop that is cancelled but has not ended yet still counts as running, so the source is
  // checked too; such a loop gets a fresh source and a successor.
  if (IsSpawning() && _cancellation && !_cancellation->IsCancellationRequested()) return;
  _cancellation.emplace();
  StartSpawn();
}

// The tool stock starts itself during the level's build, so its pool may be filled already.
void ItemsSpawner::PrewarmPool() { _itemsPool.PrewarmOnce(); }

void ItemsSpawner::StartSpawn() {
  if (!_placement) return;
  // Only a missing source is created here. A cancelled one is kept and would end the new loop at
  // its first check, so a restart after StopSpawn goes through Initialize.
  if (!_cancellation) _cancellation.emplace();
  // Free-running: it outlives disabling, and the cancellation also ends it when destroyed.
  _spawnTask = Engine::RunTask(SpawnLoop(_cancellation->Token()), _cancellation->Token());
}

void ItemsSpawner::StopSpawn() {
  if (_cancellation) _cancellation->Cancel();
}

void ItemsSpawner::OnDestroy() {
  StopSpawn();
  Engine::StopTask(_spawnTask);
}

Engine::Task ItemsSpawner::SpawnLoop(Engine::CancellationToken token) {
  while (true) {
    if (token.IsCancellationRequested()) co_return;
    co_await _placement->WaitEmptyPlace();
    // Checked again because StopSpawn may have been called during the wait, which can last as long
    // as the pile stays full.
    if (token.IsCancellationRequested()) co_return;
    if (auto* slot = _placement->GetFreePlace()) {
      PortableItem* item = _itemsPool.TakeObject();
      if (item) {
        Engine::Transform& t = item->GetTransform();
        t.SetRotation(_placement->Rotation());
        t.SetPosition(slot->Position());
        t.SetParent(&_placement->GetTransform(), true);
        slot->SetItem(item);
        item->Placement = slot;
      }
    }
    // Waiting for room before the period makes a full pile refill one whole period after a take,
    // not at once: with SpawnPeriod 1, the new item comes about 1000 ms later. If a slot is still
    // free, only the period counts.
    co_await _placement->WaitEmptyPlace();
    co_await Engine::WaitMilliseconds(static_cast<int>(SpawnPeriod * 1000.0f));
  }
}

PortableItem* ItemsSpawner::GetItem() {
  if (!_placement) return nullptr;
  auto* slot = _placement->GetLastNonEmptyPlace();
  if (!slot) return nullptr;
  PortableItem* item = slot->Item();
  item->GetTransform().SetParent(nullptr, true);
  // Item must be read before this, since clearing empties the slot.
  slot->SetItem(nullptr);
  return item;
}

PortableItem* ItemsSpawner::TakePooledItem(GameItemsType type) {
  const auto idle = _itemsPool.Idle();
  // The first idle item stands for the whole pool, which copies one template. A mismatch returns
  // before anything is taken.
  if (idle.empty() || idle.front()->ItemType() != type) return nullptr;
  return _itemsPool.TakeObject([](PortableItem* item) { item->GetTransform().SetParent(nullptr, true); });
}

}  // namespace IdleArcadeFramework
