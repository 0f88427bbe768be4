/*
 * Hands a touch over to the actor, which decides what happens and reaches the item through Item().
 * Leaving has no effect.
 */
#pragma once
// A loose item that reacts when an actor touches it.
#include "arcade/obstacle.h"
#include "arcade/portable_item.h"

namespace IdleArcadeFramework {

class PortableItemObstacle;

class IPortableItemSensitive {
 public:
  virtual ~IPortableItemSensitive() = default;
  virtual void TouchPortableItem(PortableItemObstacle* obstacle) = 0;
};

class PortableItemObstacle : public Obstacle<IPortableItemSensitive> {
 public:
  // Null until assigned; the touch is passed on without a check, so the actor has to test it.
  PortableItem* _portableItem = nullptr;
  PortableItem* Item() const { return _portableItem; }

  void ObstacleTouch(IPortableItemSensitive* actor) override { actor->TouchPortableItem(this); }
  void ObstacleExit(IPortableItemSensitive*) override {}
};

}  // namespace IdleArcadeFramework
