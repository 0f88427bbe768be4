// Navigation costs: building the hall's mesh, and one frame of a crowd of walkers.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/nav/nav.h"

using namespace Engine;

namespace {

/// A hall the size of the factory (44 x 64) with three lines of six machines and two stands.
void BuildHall() {
  GameObject* floor = GameObject::Create("Floor");
  auto* s = floor->AddComponent<NavMeshSurface>();
  s->SetCenter({0, -0.1f, 0});
  s->SetSize({44, 0.2f, 64});
  auto box = [](glm::vec3 at, glm::vec3 size) {
    GameObject* go = GameObject::Create("Machine");
    go->GetTransform().SetPosition(at);
    go->AddComponent<NavMeshObstacle>()->SetBox({0, size.y * 0.5f, 0}, size);
  };
  for (float x : {-14.0f, 0.0f, 14.0f})
    for (int i = 0; i < 6; ++i) box({x + 2.5f, 0, -20.0f + 8.0f * i}, {2.5f, 1.5f, 3});
  box({0, 0, 26}, {3, 1, 3});     // tool stock
  GameObject* post = GameObject::Create("Post");
  post->GetTransform().SetPosition({-7, 1, 0});
  post->AddComponent<NavMeshObstacle>()->SetCylinder({0, 0, 0}, 1.0f, 2.0f);
}

glm::vec3 RandomSpot(Random& r, const NavMeshWorld& nav) {
  for (;;) {
    glm::vec3 p{r.Range(-20.0f, 20.0f), 0, r.Range(-30.0f, 30.0f)}, on;
    if (nav.SamplePosition(p, 0.5f, &on)) return on;
  }
}

}  // namespace

static void BM_BuildHallMesh(benchmark::State& state) {
  World world;
  BuildHall();
  NavMeshWorld& nav = world.Module<NavMeshWorld>();
  for (auto _ : state) benchmark::DoNotOptimize(nav.Build());
  state.counters["polygons"] = nav.PolygonCount();
  state.SetLabel("44x64 floor, 20 obstacles");
}
BENCHMARK(BM_BuildHallMesh)->Unit(benchmark::kMillisecond);

static void BM_CrowdFrame(benchmark::State& state) {
  World world;
  BuildHall();
  NavMeshWorld& nav = world.Module<NavMeshWorld>();
  nav.Build();
  Random random(7);
  const int count = static_cast<int>(state.range(0));
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Walker");
    go->GetTransform().SetPosition(RandomSpot(random, nav));
    NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
    a->SetSpeed(4.0f);
    a->SetAcceleration(50.0f);
    a->SetAngularSpeed(1000.0f);
    // Off to a new place on every arrival, so the crowd keeps walking.
    a->OnArrived.Add([a, &random, &nav] { a->SetDestination(RandomSpot(random, nav)); });
    agents.push_back(a);
  }
  world.Step(1.0 / 60);
  for (NavMeshAgent* a : agents) a->SetDestination(RandomSpot(random, nav));
  for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
  for (auto _ : state) world.Step(1.0 / 60);
  int walking = 0;
  for (NavMeshAgent* a : agents) walking += glm::length(a->Velocity()) > 0.5f ? 1 : 0;
  state.counters["walking"] = walking;
  state.SetLabel("one frame");
}
BENCHMARK(BM_CrowdFrame)->Arg(10)->Arg(40)->Arg(128)->Unit(benchmark::kMicrosecond);

// What a client standing in a queue costs the crowd: 30 agents sent to spots in three queue
// rows, a metre apart, that have arrived and stand there, while ten others walk about the
// hall. The difference between Arg 30 and Arg 0, over 30, is the cost of a standing client.
static void BM_CrowdWithStandingQueues(benchmark::State& state) {
  World world;
  BuildHall();
  NavMeshWorld& nav = world.Module<NavMeshWorld>();
  nav.Build();
  Random random(11);
  const int standing = static_cast<int>(state.range(0));
  std::vector<NavMeshAgent*> queue;
  for (int i = 0; i < standing; ++i) {
    GameObject* go = GameObject::Create("Client");
    const glm::vec3 spot{-15.0f + 15.0f * (i % 3), 0, 28.0f - 1.0f * static_cast<float>(i / 3)};
    go->GetTransform().SetPosition(spot + glm::vec3(0.5f, 0, 0));
    NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
    a->SetRadius(0.35f);
    queue.push_back(a);
  }
  std::vector<NavMeshAgent*> walkers;
  for (int i = 0; i < 10; ++i) {
    GameObject* go = GameObject::Create("Walker");
    go->GetTransform().SetPosition(RandomSpot(random, nav));
    NavMeshAgent* a = go->AddComponent<NavMeshAgent>();
    a->OnArrived.Add([a, &random, &nav] { a->SetDestination(RandomSpot(random, nav)); });
    walkers.push_back(a);
  }
  world.Step(1.0 / 60);
  for (int i = 0; i < standing; ++i)
    queue[static_cast<std::size_t>(i)]->SetDestination({-15.0f + 15.0f * (i % 3), 0, 28.0f - 1.0f * static_cast<float>(i / 3)});
  for (NavMeshAgent* a : walkers) a->SetDestination(RandomSpot(random, nav));
  for (int i = 0; i < 300; ++i) world.Step(1.0 / 60);  // the queue has arrived
  for (auto _ : state) world.Step(1.0 / 60);
  int still = 0;
  for (NavMeshAgent* a : queue) still += glm::length(a->Velocity()) < 0.05f ? 1 : 0;
  state.counters["standing"] = still;
  state.SetLabel("one frame: 10 walkers and the standing queue");
}
BENCHMARK(BM_CrowdWithStandingQueues)->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);
