#pragma once
// Walking on the navigation mesh to a point: the clients, and the base of the helpers'
// movement. The walk re-issues its destination at every check, so an agent that was not on
// the mesh at first, or was pushed aside, still gets there.
#include <cstdint>

#include <glm/glm.hpp>

#include "framework/velocity_sensor.h"
#include "platform/core/component.h"
#include "platform/core/inplace_function.h"
#include "platform/tasks/task.h"

namespace Engine {
class NavMeshAgent;
}

using ArrivalCallback = Engine::InplaceFunction<void(), 32>;

class ActorNavmeshMovement : public Engine::Component, public GameFramework::IVelocitySensor {
 public:
  static constexpr float _minDelayThread = 0.1f;  ///< seconds, shortest pause between two arrival checks
  static constexpr float _maxDelayThread = 0.3f;  ///< seconds, longest pause

  float _speed = 4.0f;            ///< agent speed, m/s, applied when created [Limit: >= 0]
  float _angularSpeed = 1000.0f;  ///< degrees per second, applied when created
  float _acceleration = 50.0f;    ///< m/s², applied when created
  float _maxStopDistance = 0.5f;  ///< metres from the destination that count as arrived [Limit: > 0]

  /// A frame routine: walks until within _maxStopDistance, then calls `onPosition` (may be
  /// empty). Starting another walk ends this one at its next check, without the callback, so
  /// a client sent to a new queue point never turns back to its old one.
  Engine::Task MoveOnPosition(glm::vec3 destination, ArrivalCallback onPosition = {});
  /// Ends every walk of this walker at its next check, none calling back.
  void StopMovement() { _inMove = false; }
  bool InMove() const { return _inMove; }

  glm::vec3 Velocity() const override;
  float Speed() const override;
  Engine::NavMeshAgent* Agent() const { return _agent; }

 protected:
  void Awake() override;

 private:
  Engine::NavMeshAgent* _agent = nullptr;
  bool _inMove = false;
  std::uint32_t _walk = 0;  ///< the latest walk; older ones end quietly
};
