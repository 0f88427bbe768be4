#pragma once
// One arc flight as an async task: to a target object that may move, or to a fixed pose in
// world or local coordinates. The task ends quietly, without its completion action, when the
// flying object disappears.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "arcade/move_parabola.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {

class ParabolaMover {
 public:
  ParabolaMover(Engine::GameObject* movableObject, const glm::vec3& targetPosition, const glm::quat& targetRotation,
                float upFactor, float duration);
  ParabolaMover(Engine::GameObject* movableObject, Engine::GameObject* targetPoint, float upFactor, float duration);

  // Each returns a task that copies what it needs, so the mover itself may be dropped at once.
  Engine::Task MoveToTargetPoint(FlightCallback onComplete = {}) const;
  Engine::Task MoveWorldPosition(FlightCallback onComplete = {}) const;
  Engine::Task MoveLocalPosition(FlightCallback onComplete = {}) const;

 private:
  enum class Mode { TargetPoint, World, Local };
  struct Flight {
    Engine::ObjectRef<Engine::GameObject> movable;
    Engine::ObjectRef<Engine::GameObject> target;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float upFactor = 0;
    float duration = 0;
  };
  static Engine::Task Fly(Flight f, Mode mode, FlightCallback onComplete);

  Engine::ObjectRef<Engine::GameObject> _movableObject;
  Engine::ObjectRef<Engine::GameObject> _targetPoint;
  glm::vec3 _targetPosition{0};
  glm::quat _targetRotation{1, 0, 0, 0};
  float _upFactor = 0;
  float _duration = 0;
};

}  // namespace IdleArcadeFramework
