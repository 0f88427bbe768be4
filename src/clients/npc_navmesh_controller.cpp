/*
 * Spawns clients in an endless routine, one per pass, and sends pooled objects that enter a
 * collector volume back to their pool. Each pass waits for room in the queue, then pauses, takes a
 * client, places it, and enables its agent a frame later before queueing it.
 */
#include "clients/npc_navmesh_controller.h"

#include "arcade/engine_links.h"
#include "clients/clients_queue.h"
#include "platform/core/game_object.h"
#include "platform/device/random.h"

void NPCNavmeshController::Initialize() {
  if (_initialized) return;
  _initialized = true;
  _npcPool.InitializeOnce();  // the level may have woken the pool first
  StartRoutine(SpawnProc());
}

void NPCNavmeshController::PrewarmPool() { _npcPool.PrewarmOnce(); }

Engine::Task NPCNavmeshController::SpawnProc() {
  if (!_clientsQueue) co_return;
  Engine::Random& random = Engine::Random::Global();
  while (true) {
    // Waiting for room comes before the random pause, so the pause starts once a place is open.
    co_await _clientsQueue->WaitForEmptyPoint();
    co_await Engine::WaitSeconds(random.Range(_spawnPeriodMin, _spawnPeriodMax));
    // Out of the pool's holder (which stays hidden) into the world.
    GameNavMeshNPC* npc = _npcPool.TakeObject([](GameNavMeshNPC* c) { c->GetTransform().SetParent(nullptr, true); });
    if (!npc) co_return;  // the template makes no client
    Engine::GameObject* at = _spawnPoint ? _spawnPoint : GetGameObject();
    const glm::vec3 spawn = at->GetTransform().Position();
    npc->GetTransform().SetPositionAndRotation(spawn, at->GetTransform().Rotation());
    Engine::ObjectRef<GameNavMeshNPC> ref(npc);
    co_await Engine::NextFrame();
    // The client may have gone during the frame's wait; the loop then starts over with another.
    if (!ref) continue;
    ref->Initialize(spawn, random.Range(_moveSpeedMin, _moveSpeedMax));
    _clientsQueue->AddNewClient(ref.Get());
    _clientsQueue->UpdateQueue();
  }
}

void NPCCollector::OnTriggerEnter(Engine::Collider* other) {
  VolumeEnter(IdleArcadeFramework::EngineLinks::VolumeObject(other));
}

void NPCCollector::VolumeEnter(Engine::GameObject* other) {
  if (!other || other == GetGameObject()) return;
  // Objects without IPooledObject pass through untouched.
  if (auto* pooled = other->GetComponent<GameFramework::IPooledObject>()) pooled->BackToPool();
}
