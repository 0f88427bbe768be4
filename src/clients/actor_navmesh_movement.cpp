/*
 * Walks an agent to a point by checking its distance at intervals. Each MoveOnPosition call takes
 * a new number from _walk, and its loop ends once that number is outdated or _inMove is cleared.
 */
#include "clients/actor_navmesh_movement.h"

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/device/random.h"
#include "platform/nav/nav_mesh_agent.h"

void ActorNavmeshMovement::Awake() {
  _agent = GetComponent<Engine::NavMeshAgent>();
  if (!_agent) return;
  _agent->SetSpeed(_speed);
  _agent->SetAngularSpeed(_angularSpeed);
  _agent->SetAcceleration(_acceleration);
}

Engine::Task ActorNavmeshMovement::MoveOnPosition(glm::vec3 destination, ArrivalCallback onPosition) {
  // The component may be destroyed during a pause, so it is fetched again through this reference
  // on every pass.
  Engine::ObjectRef<ActorNavmeshMovement> self(this);
  const std::uint32_t walk = ++_walk;
  _inMove = true;
  if (_agent && _agent->IsOnNavMesh()) _agent->SetDestination(destination);
  while (true) {
    ActorNavmeshMovement* me = self.Get();
    if (!me || !me->_inMove || me->_walk != walk) co_return;
    Engine::NavMeshAgent* agent = me->_agent;
    // Without an agent the walk ends and `onPosition` is not called.
    if (!agent) co_return;
    if (agent->IsOnNavMesh()) agent->SetDestination(destination);
    const glm::vec3 at = me->GetTransform().Position();
    if (glm::distance(at, destination) < me->_maxStopDistance) {
      // Sending the agent to where it stands halts it here instead of letting it go on to the
      // exact point.
      if (agent->IsOnNavMesh()) agent->SetDestination(at);
      if (onPosition) onPosition();
      co_return;
    }
    co_await Engine::WaitSeconds(Engine::Random::Global().Range(_minDelayThread, _maxDelayThread));
  }
}

glm::vec3 ActorNavmeshMovement::Velocity() const { return _agent ? _agent->Velocity() : glm::vec3(0.0f); }

float ActorNavmeshMovement::Speed() const { return glm::length(Velocity()); }
