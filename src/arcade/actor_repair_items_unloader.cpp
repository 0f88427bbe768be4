/*
 * Hands a single item of _itemType from the carrier to a RepairReceiver on the zone's own object,
 * then waits, which holds back the main unloader because it awaits this task. Without such a
 * receiver, with zero capacity or with no matching item, the task ends at once and costs no delay.
 */
#include "arcade/actor_repair_items_unloader.h"

#include "arcade/move_parabola.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

using RepairReceiver = IOtherItemsReceiver<ActorRepairItemsUnloader>;

Engine::Task ActorRepairItemsUnloader::UnloadTask(IActorPortableItems* portableItems, PortableItemUnloadedZone* zone) {
  if (!zone || !portableItems) co_return;
  Engine::ObjectRef<RepairReceiver> receiver(zone->GetGameObject()->GetComponent<RepairReceiver>());
  if (!receiver || receiver->Capacity() == 0) co_return;
  if (!portableItems->HasItemsType(_itemType)) co_return;
  // Taken only after the other checks have passed, so those early exits leave the stack untouched.
  // From here on the item must reach the receiver or its pool.
  Engine::ObjectRef<PortableItem> item(portableItems->GetItem(_itemType));
  if (!item) co_return;
  co_await Engine::NextFrame();
  if (!item) co_return;
  item->GetTransform().SetParent(nullptr, true);
  if (!receiver) {
    item->ReturnToPool();
    co_return;
  }
  MoveOnPosition(item.Get(), receiver.Get());
  co_await Engine::WaitSeconds(_delayAfterUnload);
}

void ActorRepairItemsUnloader::MoveOnPosition(PortableItem* item, RepairReceiver* receiver) {
  MoveParabola* mover = MoveParabola::Of(item->GetGameObject());
  mover->UpFactor = _unloadUpFactor;
  mover->Duration = _unloadDuration;
  Engine::ObjectRef<RepairReceiver> r(receiver);
  Engine::ObjectRef<PortableItem> it(item);
  mover->Move(item->GetGameObject(), receiver->LoadItemsPosition(), [r, it] {
    if (!it) return;
    if (r) r->Load(it.Get());
    else it->ReturnToPool();
  });
}

}  // namespace IdleArcadeFramework
