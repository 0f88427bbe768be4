#include "clients/game_nav_mesh_npc.h"

#include "clients/clients_queue.h"
#include "clients/game_npc_animations.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"

void GameNavMeshNPC::Awake() {
  _mover = GetComponent<ActorNavmeshMovement>();
  _agent = GetComponent<Engine::NavMeshAgent>();
  _animation = GetComponent<GameNPCAnimations>();
  // The agent joins the crowd when the spawner initializes the client, not when the pool
  // makes or hands it out.
  if (_agent) _agent->SetEnabled(false);
}

float GameNavMeshNPC::Speed() const { return _agent ? _agent->Speed() : 0.0f; }

void GameNavMeshNPC::SetSpeed(float speed) {
  if (_agent) _agent->SetSpeed(speed);
}

void GameNavMeshNPC::Initialize(glm::vec3, float) {
  if (_agent) _agent->SetEnabled(true);
}

void GameNavMeshNPC::MoveToPosition(glm::vec3 destination, ArrivalCallback onComplete) {
  StartRoutine(MoveToPositionProc(destination, std::move(onComplete)));
}

Engine::Task GameNavMeshNPC::MoveToPositionProc(glm::vec3 destination, ArrivalCallback onComplete) {
  if (_animation) _animation->Move();
  if (!_mover) co_return;
  co_await _mover->MoveOnPosition(destination, std::move(onComplete));
}

void GameNavMeshNPC::DisableActions() {
  if (_mover) _mover->StopMovement();
  if (_agent) _agent->SetEnabled(false);
}

void GameNavMeshNPC::OnDisable() {
  if (_agent) _agent->SetEnabled(false);
}

void GameNavMeshNPC::BackToPool() { ReturnToPool(); }

void GameNavMeshNPC::SetQueue(ClientsQueue* queue) { _queue = queue; }

void GameNavMeshNPC::ReturnItemDeactivation() {
  // Back in the pool it is nobody's customer: a queue that kept it would have it served.
  if (ClientsQueue* queue = _queue.Get()) queue->RemoveClient(this);
  _queue.Reset();
  if (_mover) _mover->StopMovement();
  if (_animation) _animation->ResetRide();
}
