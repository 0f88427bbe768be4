#pragma once
// The clients' spawner beside a shop: while the queue has room it takes a client from the pool
// after a random pause, places it at the spawn point and queues it.
#include "clients/game_nav_mesh_npc.h"
#include "framework/initializable_component.h"
#include "framework/pools.h"
#include "platform/core/component.h"
#include "platform/tasks/task.h"

class ClientsQueue;

class NPCNavmeshController : public Engine::Component, public GameFramework::IInitializableComponent {
 public:
  float _spawnPeriodMin = 1.0f;  ///< seconds, shortest pause before a new client [Limit: >= 0]
  float _spawnPeriodMax = 3.0f;  ///< seconds, longest pause [Limit: >= _spawnPeriodMin]
  float _moveSpeedMin = 2.0f;    ///< m/s, drawn for each client and handed to its Initialize
  float _moveSpeedMax = 4.0f;
  GameFramework::SimplePool<GameNavMeshNPC> _npcPool;  ///< the clients (template, size, holder)
  Engine::GameObject* _spawnPoint = nullptr;           ///< where new clients appear; own object when unset
  ClientsQueue* _clientsQueue = nullptr;

  /// Fills the pool and starts spawning; later calls change nothing.
  void Initialize() override;
  bool IsInitialized() const { return _initialized; }
  /// Makes the pool's clients ahead of play, each woken once (see SimplePool::Prewarm), or
  /// wakes them if they are made already; Initialize then only starts spawning.
  void PrewarmPool();

 private:
  Engine::Task SpawnProc();

  bool _initialized = false;
};

/// A volume that sends every pooled object entering it back to its pool.
class NPCCollector : public Engine::Component {
 public:
  void OnTriggerEnter(Engine::Collider* other) override;
  void VolumeEnter(Engine::GameObject* other);
};
