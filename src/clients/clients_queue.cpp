/*
 * Keeps a waiting line as a ring over a fixed vector, where the logical place i sits in slot (head
 * + i) % capacity. Joining and leaving change only the ring; UpdateQueue then maps places to
 * standing points and sends the clients walking, so it has to be called after a change for anyone
 * to move up. Clients are held by references that can go empty, so the methods that change or hand
 * out the line close such gaps first.
 */
#include "clients/clients_queue.h"

#include <algorithm>
#include <cstdio>

#include "clients/game_nav_mesh_npc.h"
#include "platform/core/game_object.h"
#include "platform/device/random.h"
#include "platform/spline/spline_path.h"

void ClientsQueue::BuildPoints() {
  if (_built) return;
  _built = true;
  if (_maxCountClients < 1) {
    std::fprintf(stderr, "ClientsQueue %s: room for %d clients asked, using 1\n", GetGameObject()->Name().c_str(),
                 _maxCountClients);
    _maxCountClients = 1;
  }
  const auto n = static_cast<std::size_t>(_maxCountClients);
  _queuePoints.assign(n, QueuePointModel{});
  _clientsQueue.assign(n, Engine::ObjectRef<GameNavMeshNPC>());
  for (int k = 0; k < _maxCountClients; ++k) {
    // Spread evenly from the head (fraction 0) to the end (fraction 1); one point stands at the head.
    const float t = _maxCountClients > 1 ? static_cast<float>(k) / static_cast<float>(_maxCountClients - 1) : 0.0f;
    _queuePoints[static_cast<std::size_t>(k)].Position =
        _spline ? _spline->EvaluatePosition(std::clamp(t, 0.0f, 1.0f)) : GetTransform().Position();
  }
}

void ClientsQueue::DropGone(const GameNavMeshNPC* drop) {
  // A client taken away meanwhile (a scene unload, back to its pool) leaves no hole in the line.
  std::size_t kept = 0;
  const std::size_t cap = _clientsQueue.size();
  // Compacts in place, keeping the order. With capacity 10, head 8 and three clients in slots 8, 9
  // and 0, losing the one in slot 9 moves the client from slot 0 to slot 9, clears slot 0 and
  // leaves a count of 2. Writing never overtakes reading, since kept is at most i.
  for (std::size_t i = 0; i < _count; ++i) {
    Engine::ObjectRef<GameNavMeshNPC> c = _clientsQueue[(_head + i) % cap];
    if (c && c.Get() != drop) _clientsQueue[(_head + kept++) % cap] = c;
  }
  for (std::size_t i = kept; i < _count; ++i) _clientsQueue[(_head + i) % cap].Reset();
  _count = kept;
}

void ClientsQueue::RemoveClient(GameNavMeshNPC* npc) {
  // Before the points are built the ring has size 0, and the modulo in DropGone would divide by
  // it.
  if (!npc || _clientsQueue.empty()) return;
  DropGone(npc);
  // A client that has joined another queue meanwhile keeps that link.
  if (npc->Queue() == this) npc->SetQueue(nullptr);
}

void ClientsQueue::AddNewClient(GameNavMeshNPC* npc) {
  BuildPoints();
  if (!npc) return;
  DropGone(npc);  // once in the line: a client queued again takes its new place at the tail
  if (_count == _clientsQueue.size()) {
    std::fprintf(stderr, "ClientsQueue %s: full, client %s not queued\n", GetGameObject()->Name().c_str(),
                 npc->GetGameObject()->Name().c_str());
    return;
  }
  _clientsQueue[(_head + _count) % _clientsQueue.size()] = npc;
  ++_count;
  npc->SetQueue(this);
}

void ClientsQueue::UpdateQueue() {
  BuildPoints();
  DropGone();
  const std::size_t cap = _clientsQueue.size();
  for (std::size_t i = 0; i < _queuePoints.size(); ++i) {
    QueuePointModel& point = _queuePoints[i];
    if (i < _count) {
      // DropGone has just run, so each of the first _count slots holds a living client.
      GameNavMeshNPC* client = _clientsQueue[(_head + i) % cap].Get();
      point.Client = client;
      client->MoveToPosition(RandomizePosition(point.Position));
    } else {
      point.Client = nullptr;
    }
  }
}

GameNavMeshNPC* ClientsQueue::GetFirstClient() {
  DropGone();
  if (_count == 0) return nullptr;
  GameNavMeshNPC* first = _clientsQueue[_head].Get();
  _clientsQueue[_head].Reset();
  _head = (_head + 1) % _clientsQueue.size();
  --_count;
  if (first && first->Queue() == this) first->SetQueue(nullptr);
  return first;
}

int ClientsQueue::CountClientsReadyToBuy() const {
  int n = 0;
  const std::size_t cap = _clientsQueue.size();
  // Being const, this cannot close gaps; it skips emptied references instead, so the result may be
  // lower than _count.
  for (std::size_t i = 0; i < _count; ++i) n += _clientsQueue[(_head + i) % cap] ? 1 : 0;
  return n;
}

Engine::Task ClientsQueue::WaitForEmptyPoint() {
  // The queue may be destroyed while the routine is suspended; the reference then goes empty and
  // ends the wait.
  Engine::ObjectRef<ClientsQueue> self(this);
  while (self && self->CountClientsReadyToBuy() == self->_maxCountClients) co_await Engine::NextFrame();
}

glm::vec3 ClientsQueue::RandomizePosition(glm::vec3 position) const {
  const glm::vec2 d = Engine::Random::Global().InsideUnitCircle();
  return position + glm::vec3(d.x * _queueRandomRadius, 0.0f, d.y * _queueRandomRadius);
}
