#pragma once
// The clients waiting at a shop: first in, first out, each at a fixed point along the queue
// path (its start is the head), a little off the point at random.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace Engine {
class SplinePath;
}
class GameNavMeshNPC;

struct QueuePointModel {
  glm::vec3 Position{0.0f};                  ///< where its client stands, before the random offset
  Engine::ObjectRef<GameNavMeshNPC> Client;  ///< assigned at the last reassignment, may be none
};

class ClientsQueue : public Engine::Component {
 public:
  Engine::SplinePath* _spline = nullptr;  ///< the queue line; its start is the head
  int _maxCountClients = 10;              ///< standing points, and most clients queued [Limit: >= 1]
  float _queueRandomRadius = 0.3f;        ///< metres of random offset around a point [Limit: >= 0]

  /// Appends at the tail; nobody moves until UpdateQueue.
  void AddNewClient(GameNavMeshNPC* npc);
  /// Gives every queued client its point, head first, and sends it walking there.
  void UpdateQueue();
  /// Removes and returns the head client, or none; the others stay where they stand.
  GameNavMeshNPC* GetFirstClient();
  /// Takes the client out of the line wherever it stands (it went back to its pool); the
  /// others stay where they stand.
  void RemoveClient(GameNavMeshNPC* npc);
  /// Queued clients, those still walking to their points included.
  int CountClientsReadyToBuy() const;
  /// Ends in the first frame in which the queue is not full (at once when it is not).
  Engine::Task WaitForEmptyPoint();
  glm::vec3 RandomizePosition(glm::vec3 position) const;

  /// Builds the points now (otherwise in Awake); later calls keep them.
  void BuildPoints();
  const std::vector<QueuePointModel>& QueuePoints() const { return _queuePoints; }

 protected:
  void Awake() override { BuildPoints(); }

 private:
  /// Closes the gaps left by clients that are gone, or equal to `drop`.
  void DropGone(const GameNavMeshNPC* drop = nullptr);

  std::vector<QueuePointModel> _queuePoints;
  /// Head first; a ring over a fixed vector so that queueing never allocates.
  std::vector<Engine::ObjectRef<GameNavMeshNPC>> _clientsQueue;
  std::size_t _head = 0;
  std::size_t _count = 0;
  bool _built = false;
};
