// One physics step of a busy factory floor: 300 trigger volumes (drop zones, buttons, stock
// pads) on a grid, and 30 bodies: 20 walkers moved by code through the zones and 10 thrown
// parts bouncing on the floor.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

using namespace Engine;

namespace {

// World is declared first, so it exists before the constructor body creates objects and is
// destroyed after the two vectors. Those hold plain pointers and delete nothing.
struct Floor {
  World world;
  std::vector<GameObject*> walkers;
  std::vector<Rigidbody*> parts;
  float time = 0;

  Floor() {
    GameObject* floor = GameObject::Create("floor");
    // Half the slab's one metre thickness below zero puts its top face at y = 0.
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(80, 1, 80));
    for (int i = 0; i < 300; ++i) {
      GameObject* zone = GameObject::Create("zone");
      zone->SetLayer(2);
      // Twenty zones to a row, fifteen rows, 3 apart and 2 wide, which leaves gaps of 1. i / 20
      // must stay an integer division to pick the row: zone 47 is column 7, row 2, so x = -9 and z
      // = -16.
      zone->GetTransform().SetPosition({(i % 20) * 3.0f - 30, 0.5f, (i / 20) * 3.0f - 22});
      zone->AddComponent<BoxCollider>(glm::vec3(2, 1, 2))->SetTrigger(true);
    }
    for (int i = 0; i < 20; ++i) {
      GameObject* w = GameObject::Create("walker");
      w->SetLayer(1);
      w->AddComponent<CapsuleCollider>(0.35f, 1.8f);
      auto* body = w->AddComponent<Rigidbody>();
      // Kinematic because MoveAndStep writes the position outright each step.
      body->SetKinematic(true);
      walkers.push_back(w);
    }
    for (int i = 0; i < 10; ++i) {
      GameObject* p = GameObject::Create("part");
      p->SetLayer(3);
      p->GetTransform().SetPosition({i * 2.0f - 10, 2, 0});
      p->AddComponent<BoxCollider>(glm::vec3(0.4f));
      parts.push_back(p->AddComponent<Rigidbody>());
    }
    // Parts never collide with one another.
    Physics::IgnoreLayerCollision(3, 3);
  }

  // Positions and kicks are set before the step so that this same step acts on them.
  void MoveAndStep() {
    time += PhysicsWorld::kFixedStep;
    for (std::size_t i = 0; i < walkers.size(); ++i) {
      // Walkers run one radian apart on a shared path, within 25 of the centre in x and 20 in z,
      // so they stay over the zone grid.
      const float a = time * 0.3f + static_cast<float>(i);
      walkers[i]->GetTransform().SetPosition({std::cos(a) * 25, 0.9f, std::sin(a * 0.7f) * 20});
    }
    // Keep the parts in the air now and then, as the ejector does.
    if (static_cast<int>(time * 60) % 90 == 0)
      for (Rigidbody* b : parts) b->AddForce({0.5f, 4, 0.3f}, ForceMode::VelocityChange);
    world.Step(PhysicsWorld::kFixedStep);
  }
};

void BM_PhysicsStep300Triggers30Bodies(benchmark::State& state) {
  Floor f;
  // These steps run before the timed loop, so the parts' first drop is not measured.
  for (int i = 0; i < 120; ++i) f.MoveAndStep();  // settle
  PhysicsWorld& physics = f.world.Module<PhysicsWorld>();
  for (auto _ : state) f.MoveAndStep();
  state.counters["colliders"] = physics.ColliderCount();
  // Pairs as the last step left them, not an average over the run.
  state.counters["triggerPairs"] = physics.TriggerPairCount();
}
BENCHMARK(BM_PhysicsStep300Triggers30Bodies)->Unit(benchmark::kMicrosecond);

void BM_RaycastProbeAmongTriggers(benchmark::State& state) {
  Floor f;
  for (int i = 0; i < 10; ++i) f.MoveAndStep();
  RaycastHit hit;
  float x = 0;
  for (auto _ : state) {
    // Shifts the ray each time: x climbs by 0.37 until it passes 20, then restarts at -20.
    x = x > 20 ? -20 : x + 0.37f;
    benchmark::DoNotOptimize(Physics::Raycast({x, 0.5f, -25}, {0, 0, 1}, 0.5f, &hit, 0xFFFFFFFFu));
  }
}
BENCHMARK(BM_RaycastProbeAmongTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace
