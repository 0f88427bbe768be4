#pragma once
// A machine's drop zone: actors walking in unload items of its kind into its receiver.
#include "arcade/game_items_type.h"
#include "arcade/obstacle.h"
#include "arcade/portable_items_receiver.h"

namespace IdleArcadeFramework {

class PortableItemUnloadedZone;

class IPortableItemUnloadedZoneSensitive {
 public:
  virtual ~IPortableItemUnloadedZoneSensitive() = default;
  virtual void UnloadedZoneEnter(PortableItemUnloadedZone* zone) = 0;
  virtual void UnloadedZoneExit(PortableItemUnloadedZone* zone) = 0;
};

class PortableItemUnloadedZone : public Obstacle<IPortableItemUnloadedZoneSensitive> {
 public:
  GameItemsType _itemType = GameItemsType::PaintBicycle;  ///< the kind it takes

  GameItemsType ItemType() const { return _itemType; }
  IPortableItemsReceiver<PortableItem>* Receiver() const { return _receiver; }
  /// The receiver's anchor; every read is a call, with the receiver's side effects.
  Engine::GameObject* LoadItemsPosition() const { return _receiver ? _receiver->GetLoadAnchor() : nullptr; }
  bool IsHasFreeSpace() const { return _receiver && _receiver->Capacity() > 0; }

  void ObstacleTouch(IPortableItemUnloadedZoneSensitive* actor) override { actor->UnloadedZoneEnter(this); }
  void ObstacleExit(IPortableItemUnloadedZoneSensitive* actor) override { actor->UnloadedZoneExit(this); }

 protected:
  void Awake() override { _receiver = GetComponent<IPortableItemsReceiver<PortableItem>>(); }
  IPortableItemsReceiver<PortableItem>* _receiver = nullptr;
};

}  // namespace IdleArcadeFramework
