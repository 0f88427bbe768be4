#pragma once
// Flies an object along an arc onto a target object that may move; one flight at a time.
#include "platform/core/component.h"
#include "platform/core/inplace_function.h"
#include "platform/core/object.h"

namespace Engine {
class GameObject;
}

namespace IdleArcadeFramework {

using FlightCallback = Engine::InplaceFunction<void(), 48>;

class MoveParabola : public Engine::Component {
 public:
  float UpFactor = 1.0f;  ///< arc height = target world height × this; set before each flight
  float Duration = 0.2f;  ///< seconds of flight; set before each flight

  /// Cancels the running flight (its completion never runs) and flies `movableObject` to `toPoint`.
  void Move(Engine::GameObject* movableObject, Engine::GameObject* toPoint, FlightCallback onComplete = {});
  bool IsFlying() const { return IsRoutineRunning(_flight); }

  /// The object's own mover, added when it has none.
  static MoveParabola* Of(Engine::GameObject* object);

 private:
  Engine::Task MoveToTargetPoint(Engine::ObjectRef<Engine::GameObject> movable,
                                 Engine::ObjectRef<Engine::GameObject> target, FlightCallback onComplete);
  Engine::RoutineHandle _flight;
};

}  // namespace IdleArcadeFramework
