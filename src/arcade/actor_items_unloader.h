#pragma once
// Unloads the carried items of a drop zone's kind into its receiver, one per period, as many
// as the receiver has room for, until the actor walks out or runs out of that kind.
#include <vector>

#include "arcade/actor_items_loader.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "platform/core/component.h"
#include "platform/tasks/task.h"

namespace GameFramework {
class Events;
}

namespace IdleArcadeFramework {

/// Extra unloaders on an actor, run before the main one at each zone.
class IOtherItemsUnloader {
 public:
  virtual ~IOtherItemsUnloader() = default;
  virtual Engine::Task UnloadTask(IActorPortableItems* portableItems, PortableItemUnloadedZone* unloadedZone) = 0;
};

class ActorItemsUnloader : public Engine::Component, public IPortableItemUnloadedZoneSensitive {
 public:
  float _unloadPeriod = 0.2f;          ///< seconds between two items sent
  float _unloadDuration = 0.2f;        ///< seconds of an item's flight; least gap before a new unloading
  float _unloadUpFactor = 1.2f;        ///< arc factor of the flight
  float _rescanReceiverPeriod = 2.0f;  ///< seconds before the receiver's capacity is read again

  void UnloadedZoneEnter(PortableItemUnloadedZone* zone) override;
  void UnloadedZoneExit(PortableItemUnloadedZone* zone) override;
  virtual void MoveOnPosition(PortableItem* item, PortableItemUnloadedZone* zone);

  bool IsUnloading() const { return IsRoutineRunning(_unloadRoutine); }
  bool CanUnload() const { return _canUnload; }
  float LastUploadTime() const { return _lastUploadTime; }

 protected:
  void Awake() override;
  void Start() override;
  Engine::Task UnloadRoutine(Engine::ObjectRef<PortableItemUnloadedZone> zone);

  IActorPortableItems* _portableItems = nullptr;
  std::vector<IOtherItemsUnloader*> _otherUnloaders;
  Engine::RoutineHandle _unloadRoutine;
  float _lastUploadTime = 0.0f;
  bool _canUnload = true;
  GameFramework::Events* _events = nullptr;
};

}  // namespace IdleArcadeFramework
