/*
 * Keeps at most one unloading routine per actor: entering a zone starts it, it takes items off the
 * carrier one at a time and sends each on a parabola flight, and the landing callback hands the
 * item to the zone's receiver. Leaving a zone only clears a flag that the routine reads between
 * items, so an item already taken still flies. Zone and items are held through ObjectRef, because
 * either may be destroyed while the routine waits.
 */
#include "arcade/actor_items_unloader.h"

#include "arcade/move_parabola.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace IdleArcadeFramework {

void ActorItemsUnloader::Awake() {
  _portableItems = GetComponent<IActorPortableItems>();
  _otherUnloaders.clear();
  GetGameObject()->GetComponents<IOtherItemsUnloader>(_otherUnloaders);
}

void ActorItemsUnloader::Start() {
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
}

void ActorItemsUnloader::UnloadedZoneEnter(PortableItemUnloadedZone* zone) {
  if (!zone || IsRoutineRunning(_unloadRoutine)) return;
  _unloadRoutine = {};
  // The routine clears _unloadRoutine itself when it ends, which can happen before StartRoutine
  // returns. Storing the handle only while it still runs keeps a finished routine from being
  // recorded.
  Engine::RoutineHandle h = StartRoutine(UnloadRoutine(zone));
  if (IsRoutineRunning(h)) _unloadRoutine = h;
}

void ActorItemsUnloader::UnloadedZoneExit(PortableItemUnloadedZone*) {
  if (IsRoutineRunning(_unloadRoutine)) _canUnload = false;
}

void ActorItemsUnloader::MoveOnPosition(PortableItem* item, PortableItemUnloadedZone* zone) {
  MoveParabola* mover = MoveParabola::Of(item->GetGameObject());
  mover->UpFactor = _unloadUpFactor;
  mover->Duration = _unloadDuration;
  Engine::GameObject* anchor = zone->LoadItemsPosition();
  Engine::ObjectRef<PortableItemUnloadedZone> z(zone);
  Engine::ObjectRef<PortableItem> it(item);
  mover->Move(item->GetGameObject(), anchor, [z, it] {
    if (!it) return;
    if (z && z->Receiver()) z->Receiver()->Loaded(it.Get());
    else it->ReturnToPool();  // the bunker vanished meanwhile: the part goes home, not astray
  });
}

Engine::Task ActorItemsUnloader::UnloadRoutine(Engine::ObjectRef<PortableItemUnloadedZone> zone) {
  // The extra unloaders run to their end one after another before the main one takes anything. The
  // zone is tested before each, since it may vanish during the previous one's waits.
  for (IOtherItemsUnloader* other : _otherUnloaders) {
    if (!zone || !_portableItems) break;
    co_await other->UnloadTask(_portableItems, zone.Get());
  }
  if (!zone || !_portableItems || !_portableItems->HasItemsType(zone->ItemType())) {
    _unloadRoutine = {};
    co_return;
  }
  // With a duration of 0.2, a last send 0.1 seconds ago costs a full 0.2 second wait, while one
  // 0.3 seconds ago costs none.
  if (Engine::Time::SinceStart() - _lastUploadTime < _unloadDuration) co_await Engine::WaitSeconds(_unloadDuration);
  _canUnload = true;
  while (true) {
    if (!_canUnload || !zone) {
      _unloadRoutine = {};
      co_return;
    }
    // Capacity is read once per batch: with n = 3 up to three items go out before it is read
    // again. A full or absent receiver does not end the routine, it only waits and asks again.
    const int n = zone->Receiver() ? zone->Receiver()->Capacity() : 0;
    if (n <= 0) {
      co_await Engine::WaitSeconds(_rescanReceiverPeriod);
      continue;
    }
    bool stopped = false;
    for (int i = 0; i < n; ++i) {
      PortableItem* item = _portableItems->GetItem(zone->ItemType());
      if (!item) {
        _unloadRoutine = {};
        co_return;
      }
      // GetItem has already taken the item off the carrier, so this reference is what tells
      // whether it survived the frame's wait.
      Engine::ObjectRef<PortableItem> sent(item);
      co_await Engine::NextFrame();
      if (!sent) continue;
      sent->GetTransform().SetParent(nullptr, true);
      if (!zone) {
        sent->ReturnToPool();
        _unloadRoutine = {};
        co_return;
      }
      MoveOnPosition(sent.Get(), zone.Get());
      if (_events) {
        GameFramework::GameEvents::UnloadItem record;
        record.Item = sent.Get();
        record.UnloadedZone = zone.Get();
        _events->SetEvent<GameFramework::GameEvents::UnloadItem>(record, false);
      }
      _lastUploadTime = Engine::Time::SinceStart();
      if (_canUnload) {
        co_await Engine::WaitSeconds(_unloadPeriod);
      } else {
        // The wait is spent here, so stopped skips the one after the loop; the flag is then tested
        // at the top of the outer loop.
        co_await Engine::WaitSeconds(_rescanReceiverPeriod);
        stopped = true;
        break;
      }
    }
    if (!stopped) co_await Engine::WaitSeconds(_rescanReceiverPeriod);
  }
}

}  // namespace IdleArcadeFramework
