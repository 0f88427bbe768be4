#pragma once
// Delivers one repair tool to a broken machine's receiver at a drop zone, before the parts.
#include "arcade/actor_items_unloader.h"
#include "arcade/portable_items_receiver.h"

namespace IdleArcadeFramework {

class ActorRepairItemsUnloader : public Engine::Component, public IOtherItemsUnloader {
 public:
  GameItemsType _itemType = GameItemsType::FixTools;  ///< the kind it delivers
  float _delayAfterUnload = 1.0f;                     ///< seconds before the parts may follow
  float _unloadDuration = 0.2f;                       ///< seconds of the tool's flight
  float _unloadUpFactor = 1.2f;

  Engine::Task UnloadTask(IActorPortableItems* portableItems, PortableItemUnloadedZone* zone) override;
  virtual void MoveOnPosition(PortableItem* item, IOtherItemsReceiver<ActorRepairItemsUnloader>* receiver);
};

}  // namespace IdleArcadeFramework
