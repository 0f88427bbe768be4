#pragma once
// A zone that reports plain enter and leave of its trigger volume to actors carrying a T.
#include "arcade/engine_links.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

template <class T>
class Obstacle : public Engine::Component {
 public:
  virtual void ObstacleTouch(T* other) = 0;
  virtual void ObstacleExit(T* other) = 0;

  void OnTriggerEnter(Engine::Collider* other) override { VolumeEnter(EngineLinks::VolumeObject(other)); }
  void OnTriggerExit(Engine::Collider* other) override { VolumeExit(EngineLinks::VolumeObject(other)); }

  /// Enter and leave by object: the physics callbacks resolve the volume's object and call these.
  virtual void VolumeEnter(Engine::GameObject* other) {
    if (!other || other == GetGameObject()) return;
    if (T* t = other->GetComponent<T>()) ObstacleTouch(t);
  }
  virtual void VolumeExit(Engine::GameObject* other) {
    if (!other || other == GetGameObject()) return;
    if (T* t = other->GetComponent<T>()) ObstacleExit(t);
  }
};

}  // namespace IdleArcadeFramework
