// Steady play must not allocate in the physics step: walkers crossing trigger volumes (enter
// and leave every few frames) and resting bodies. The counter sees malloc too, so what the
// physics library allocates inside its step is counted with ours.
#include <cmath>

#include <gtest/gtest.h>

#include "support/allocation_counter.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

using namespace Engine;

namespace {
struct Counter : Component {
  int events = 0;
  void OnTriggerEnter(Collider*) override { ++events; }
  void OnTriggerExit(Collider*) override { ++events; }
};
}  // namespace

TEST(PhysicsSteadyStep, WalkersCrossingVolumesAllocateNothing) {
  {
    World world;
    GameObject* floor = GameObject::Create("floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(60, 1, 60));
    std::vector<Counter*> counters;
    for (int i = 0; i < 40; ++i) {
      GameObject* zone = GameObject::Create("zone");
      zone->GetTransform().SetPosition({(i % 8) * 3.0f - 12, 0.55f, (i / 8) * 3.0f - 6});
      zone->AddComponent<BoxCollider>(glm::vec3(2, 1, 2))->SetTrigger(true);
      counters.push_back(zone->AddComponent<Counter>());
    }
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 6; ++i) {
      GameObject* w = GameObject::Create("walker");
      w->AddComponent<CapsuleCollider>(0.35f, 1.8f);
      walkers.push_back(w);
    }
    for (int i = 0; i < 4; ++i) {
      GameObject* p = GameObject::Create("part");
      p->GetTransform().SetPosition({i * 2.0f, 1, 8});
      p->AddComponent<BoxCollider>(glm::vec3(0.4f));
      p->AddComponent<Rigidbody>();
    }
    RaycastHit hit;
    auto frame = [&](int f) {
      const float t = f / 60.0f;
      for (std::size_t i = 0; i < walkers.size(); ++i)
        walkers[i]->GetTransform().SetPosition({std::cos(t + i) * 12, 0.9f, std::sin(t * 1.3f + i) * 6});
      Physics::Raycast(walkers[0]->GetTransform().Position(), {1, 0, 0}, 0.5f, &hit);
      world.Step(1.0 / 60);
    };
    for (int f = 0; f < 2000; ++f) frame(f);  // every pair the paths make has been seen once
    auto events = [&] {
      int n = 0;
      for (Counter* c : counters) n += c->events;
      return n;
    };
    const int before = events();
    AllocationCounter::counting = true;
    for (int f = 2000; f < 2600; ++f) frame(f);
    AllocationCounter::counting = false;
    EXPECT_EQ(AllocationCounter::count.load(), 0);
    EXPECT_GT(events() - before, 20);  // the window really had enters and leaves
  }
}

// Slots and their Bullet bodies are reserved ahead; once a stack has been thrown and has come
// to rest once (the library's pair cache, manifolds and tree nodes have their working size),
// throwing it again allocates nothing: enabling a body takes its proxy from the pool.
TEST(PhysicsSteadyStep, BodiesReservedAheadAreEnabledWithoutAllocating) {
  {
    World world;
    GameObject* floor = GameObject::Create("floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(60, 1, 60));
    // Items with a disabled body, as pooled items carry one for drops.
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 24; ++i) {
      GameObject* item = GameObject::Create("item");
      item->GetTransform().SetPosition({(i % 6) * 1.0f, 1.0f, (i / 6) * 1.0f});
      item->AddComponent<BoxCollider>(glm::vec3(0.4f));
      Rigidbody* rb = item->AddComponent<Rigidbody>();
      rb->SetEnabled(false);
      bodies.push_back(rb);
    }
    world.Step(1.0f / 60);
    world.Module<PhysicsWorld>().ReserveBodies(static_cast<int>(bodies.size()));
    auto throwStack = [&] {
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->GetTransform().SetPosition({(i % 6) * 1.0f, 1.0f, (i / 6) * 1.0f});
        bodies[i]->SetEnabled(true);  // a whole stack thrown at once
      }
      for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
      const float y = bodies.front()->GetTransform().Position().y;
      for (Rigidbody* rb : bodies) rb->SetEnabled(false);
      world.Step(1.0f / 60);
      return y;
    };
    throwStack();  // warm-up
    AllocationCounter::count = 0;
    AllocationCounter::counting = true;
    const float y = throwStack();
    AllocationCounter::counting = false;
    EXPECT_EQ(AllocationCounter::count.load(), 0);
    EXPECT_LT(y, 1.0f);  // they really fell
  }
}

// More volumes overlapping at once than ever before in the game (a crowd gathering on the pads
// the helpers and the worker also stand on) must not grow the library's pair list in the step:
// it has room for hundreds of pairs from the start.
TEST(PhysicsSteadyStep, MorePairsAtOnceThanEverBeforeAllocateNothing) {
  {
    World world;
    std::vector<GameObject*> volumes;
    for (int i = 0; i < 20; ++i) {
      GameObject* v = GameObject::Create("volume");
      v->GetTransform().SetPosition({i * 5.0f, 1, 0});
      v->AddComponent<SphereCollider>(1.0f)->SetTrigger(true);
      v->AddComponent<Counter>();
      volumes.push_back(v);
    }
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);  // apart: no pair yet
    // All of them on one spot: 190 pairs in one step. The pair algorithms and tree nodes come
    // from the library's own pools and ours; only the pair list itself could grow.
    for (int i = 0; i < 20; ++i) volumes[static_cast<std::size_t>(i)]->GetTransform().SetPosition({0.01f * i, 1, 0});
    AllocationCounter::count = 0;
    AllocationCounter::counting = true;
    world.Step(1.0 / 60);
    AllocationCounter::counting = false;
    EXPECT_EQ(AllocationCounter::count.load(), 0);
    EXPECT_EQ(world.Module<PhysicsWorld>().TriggerPairCount(), 20 * 19 / 2);
  }
}
