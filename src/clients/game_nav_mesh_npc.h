#pragma once
// A client: a pooled character that walks on the navigation mesh, pays from its pay point
// and rides away on what it bought.
#include <glm/glm.hpp>

#include "clients/actor_navmesh_movement.h"
#include "framework/pools.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace Engine {
class NavMeshAgent;
}
class ClientsQueue;
class GameNPCAnimations;

class GameNavMeshNPC : public GameFramework::PooledItem<GameNavMeshNPC>, public GameFramework::IPooledObject {
 public:
  Engine::GameObject* _moneyPayPoint = nullptr;  ///< child marker where paid money starts; own object when unset

  Engine::GameObject* PayPoint() const { return _moneyPayPoint ? _moneyPayPoint : GetGameObject(); }
  float Speed() const;
  void SetSpeed(float speed);

  /// Enables the navigation agent (the speed drawn by the spawner is not applied: a client
  /// walks at its template's speed, or the one its last sale gave it).
  void Initialize(glm::vec3 destination, float speed);
  /// Starts MoveToPositionProc as a routine on the character.
  void MoveToPosition(glm::vec3 destination, ArrivalCallback onComplete = {});
  /// The speed animation, then the walk to its end.
  Engine::Task MoveToPositionProc(glm::vec3 destination, ArrivalCallback onComplete = {});
  /// Stops its walks and disables its agent (it is about to ride).
  void DisableActions();
  /// It has a walker and a navigation agent: without either it can never walk to a product.
  bool CanWalk() const { return _mover && _agent; }
  /// The queue it stands in, set by the queue; a client sent back to its pool leaves it.
  void SetQueue(ClientsQueue* queue);
  ClientsQueue* Queue() const { return _queue.Get(); }
  void BackToPool() override;
  void ReturnItemDeactivation() override;

  ActorNavmeshMovement* Mover() const { return _mover; }
  Engine::NavMeshAgent* Agent() const { return _agent; }
  GameNPCAnimations* Animations() const { return _animation; }

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  ActorNavmeshMovement* _mover = nullptr;
  Engine::NavMeshAgent* _agent = nullptr;
  GameNPCAnimations* _animation = nullptr;
  Engine::ObjectRef<ClientsQueue> _queue;
};
