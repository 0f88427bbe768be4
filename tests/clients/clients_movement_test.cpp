/*
 * Drives walkers and a client queue through simulated worlds and reads positions, arrival counters
 * and pool sizes after each stretch of time. Movement comes in two forms: following a spline at
 * constant speed, and a routine that walks a navigation mesh and calls back on arrival. The queue
 * tests join the second form to a spawner, which takes clients from a pool and gives them to a
 * queue whose points lie along a path. Each world must exist before the objects in it, because the
 * helpers build into the current world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "clients/clients_queue.h"
#include "clients/npc_navmesh_controller.h"
#include "clients/npc_spline_mover.h"
#include "clients_test_support.h"
#include "platform/device/random.h"
#include "platform/nav/nav_mesh_agent.h"

using namespace ClientsTest;

TEST(NPCSplineMover, WalkStartsAtThePathPointNearestTheWalkerAndTakesLengthOverSpeed) {
  struct Case {
    glm::vec3 from;        // where the walker stands
    float expectedSeconds; // to the end of a 6 m path at 3 m/s
  };
  // Only the path left ahead counts: from x = 3 there are 3 m to go, so 3 / 3 = 1 s, and from x =
  // 4.5 there are 1.5 m, so 0.5 s. The sideways offsets of 0.4 and -1 add no time, since the
  // walker is placed on the path at once.
  const Case cases[] = {{{0, 0, 0}, 2.0f}, {{3, 0, 0.4f}, 1.0f}, {{4.5f, 0, -1}, 0.5f}};
  for (const Case& c : cases) {
    Engine::World world;
    Engine::SplinePath* path = StraightPath({0, 0, 0}, 6, 3);
    auto* mover = Engine::GameObject::Create("Walker")->AddComponent<NPCSplineMover>();
    mover->GetTransform().SetPosition(c.from);
    mover->SetSpeed(3);
    int ends = 0;
    mover->OnPosition().Add([&] { ++ends; });
    const double t0 = world.TimeSinceStart();
    mover->Move(path);
    // The first step stands the walker on the path at the nearest point, not at its start.
    EXPECT_NEAR(mover->GetTransform().Position().x, c.from.x, 1e-3f);
    EXPECT_NEAR(mover->GetTransform().Position().z, 0.0f, 1e-3f);
    ASSERT_TRUE(Until(world, [&] { return ends == 1; }, 5));
    // Two frames of slack, because the end can only be noticed on a whole frame.
    EXPECT_NEAR(world.TimeSinceStart() - t0, c.expectedSeconds, 2 * kFrame) << c.from.x;
    EXPECT_NEAR(glm::distance(mover->GetTransform().Position(), glm::vec3(6, 0, 0)), 0.0f, 1e-4f);
    mover->SetSpeed(100);  // read at the start of a walk only
    Frames(world, 5);
    EXPECT_EQ(ends, 1);
  }
}

TEST(NPCSplineMover, BreakStopsTheWalkWithoutReachingTheEnd) {
  Engine::World world;
  Engine::SplinePath* path = StraightPath({0, 0, 0}, 6);
  auto* mover = Engine::GameObject::Create("Walker")->AddComponent<NPCSplineMover>();
  int ends = 0;
  mover->OnPosition().Add([&] { ++ends; });
  mover->Move(path);
  // The walk must still be under way here, otherwise an end would already be counted and the check
  // for zero ends would fail.
  Frames(world, 30);
  mover->Break();
  const float x = mover->GetTransform().Position().x;
  Seconds(world, 8);
  EXPECT_EQ(ends, 0);
  // Compared exactly: after Break nothing may write the position again, not even by a rounding
  // step.
  EXPECT_EQ(mover->GetTransform().Position().x, x);
}

namespace {
// The world is a member, so it is constructed before the constructor body runs and BuildFloor
// finds it as the current one. Tests declare this before Walker for the same reason.
struct Floor {
  Floor() { BuildFloor(); }
  Engine::World world;
};
// A client reduced to what walking needs. The pointers are borrowed from the current world, so a
// Walker must not be used after its Floor is gone.
struct Walker {
  Walker() {
    Build b(Engine::World::Current());
    go = Engine::GameObject::Create("Walker");
    agent = go->AddComponent<Engine::NavMeshAgent>();
    movement = go->AddComponent<ActorNavmeshMovement>();
  }
  Engine::GameObject* go;
  Engine::NavMeshAgent* agent;
  ActorNavmeshMovement* movement;
};
// The callback keeps the address of the counter, so the integer must outlive the routine. The
// returned handle lets a test ask whether the walk is still running.
Engine::RoutineHandle Walk(ActorNavmeshMovement* m, glm::vec3 to, int* arrivals) {
  return Engine::RunTask(m->MoveOnPosition(to, [arrivals] { ++*arrivals; }));
}
}  // namespace

TEST(ActorNavmeshMovement, WalkEndsWithinTheStopDistanceAndCallsBackOnce) {
  struct Case {
    glm::vec3 to;
    double maxSeconds;
  };
  const Case cases[] = {{{0.3f, 0, 0}, 0.0}, {{6, 0, 4}, 5.0}};  // already there: the first check ends it
  for (const Case& c : cases) {
    Floor f;
    Walker w;
    EXPECT_EQ(w.agent->Speed(), 4.0f);  // the walker's settings reach the agent
    EXPECT_EQ(w.agent->Acceleration(), 50.0f);
    int arrivals = 0;
    Engine::RoutineHandle h = Walk(w.movement, c.to, &arrivals);
    // The target is 0.3 m away, inside the 0.5 m stop distance, so the routine finishes within
    // RunTask and no frame is stepped before the checks.
    if (c.maxSeconds == 0) {
      EXPECT_EQ(arrivals, 1);
      EXPECT_FALSE(Engine::IsTaskRunning(h));
      continue;
    }
    ASSERT_TRUE(Until(f.world, [&] { return arrivals > 0; }, c.maxSeconds));
    EXPECT_LT(glm::distance(w.go->GetTransform().Position(), c.to), 0.5f);
    // Keeps the world running after the arrival, so that a second callback would show up in the
    // counter.
    Seconds(f.world, 1);
    EXPECT_EQ(arrivals, 1);
  }
}

TEST(ActorNavmeshMovement, StopMovementEndsEveryWalkWithoutCallingBack) {
  Floor f;
  Walker w;
  int arrivals = 0;
  Engine::RoutineHandle a = Walk(w.movement, {8, 0, 0}, &arrivals);
  // At 4 m/s the walker covers at most 2 m of the 8 m in this time, so the stop really interrupts
  // a walk.
  Seconds(f.world, 0.5);
  w.movement->StopMovement();
  Seconds(f.world, 0.4);  // one check at most 0.3 s away
  EXPECT_FALSE(Engine::IsTaskRunning(a));
  // An uninterrupted walk of 8 m takes a little over 2 s, so these 5 s would expose a late
  // callback.
  Seconds(f.world, 5);
  EXPECT_EQ(arrivals, 0);
}

TEST(ActorNavmeshMovement, ANewWalkReplacesTheOldOneSoTheWalkerNeverTurnsBack) {
  Floor f;
  Walker w;
  int toOld = 0, toNew = 0;
  Engine::RoutineHandle old = Walk(w.movement, {8, 0, 0}, &toOld);
  Seconds(f.world, 0.5);
  // Started while the first walk is still running. Both share one agent, so a surviving old
  // routine could send the walker back toward x = 8.
  Walk(w.movement, {-6, 0, 0}, &toNew);
  ASSERT_TRUE(Until(f.world, [&] { return toNew == 1; }, 6));
  EXPECT_FALSE(Engine::IsTaskRunning(old));
  Seconds(f.world, 3);
  EXPECT_EQ(toOld, 0);
  // Slightly wider than the 0.5 m stop distance, to allow for where the agent comes to rest.
  EXPECT_LT(glm::distance(w.go->GetTransform().Position(), glm::vec3(-6, 0, 0)), 0.6f);
}

TEST(ClientsQueue, TenPointsStandEvenlyFromTheHeadAtThePathStart) {
  Engine::World world;
  ClientsQueue* queue = nullptr;
  {
    Build b(world);
    queue = Engine::GameObject::Create("Queue")->AddComponent<ClientsQueue>();
    // The path is set inside the Build scope, so it is in place when the queue works out its
    // points. Ten points on 9 m stand 9 / (10 - 1) = 1 m apart, with both path ends used.
    queue->_spline = StraightPath({2, 0, 5}, 9);
  }
  ASSERT_EQ(queue->QueuePoints().size(), 10u);
  for (int k = 0; k < 10; ++k)
    EXPECT_NEAR(glm::distance(queue->QueuePoints()[static_cast<std::size_t>(k)].Position, glm::vec3(2 + k, 0, 5)), 0.0f, 1e-3f);
  // The offset stays within a radius of 0.3 and lies flat, so a client is never aimed above or
  // below the floor.
  const glm::vec3 p = queue->RandomizePosition({0, 0, 0});
  EXPECT_LE(glm::length(p), 0.3f + 1e-5f);
  EXPECT_EQ(p.y, 0.0f);
}

namespace {
// With the default three places on the 8 m path, the points are at x = 0, 4 and 8. The random
// radius is zero, so distances can be checked against those exact points.
struct QueueRig {
  /// A queue of `places` clients fed from a pool of `pool`, pausing `pauseMin` to `pauseMax`
  /// seconds before each new client.
  explicit QueueRig(int places = 3, std::size_t pool = 4, float pauseMin = 0.5f, float pauseMax = 0.5f) {
    BuildFloor();
    Build b(world);
    holder = Engine::GameObject::Create("ClientsPool");
    auto* go = Engine::GameObject::Create("Shop");
    queue = go->AddComponent<ClientsQueue>();
    queue->_spline = StraightPath({0, 0, 0}, 8);
    queue->_maxCountClients = places;
    queue->_queueRandomRadius = 0;
    spawner = go->AddComponent<NPCNavmeshController>();
    spawner->_npcPool = GameFramework::SimplePool<GameNavMeshNPC>(ClientPrefab(), pool, &holder->GetTransform());
    spawner->_spawnPoint = Engine::GameObject::Create("Spawn");
    spawner->_spawnPoint->GetTransform().SetPosition({12, 0, 6});
    spawner->_spawnPeriodMin = pauseMin;
    spawner->_spawnPeriodMax = pauseMax;
    spawner->_clientsQueue = queue;
  }
  Engine::World world;
  Engine::GameObject* holder;
  ClientsQueue* queue;
  NPCNavmeshController* spawner;
};
}  // namespace

TEST(ClientsQueue, SpawnerFillsTheQueueThenWaitsAndEveryoneMovesUpWhenTheNextClientComes) {
  QueueRig r;
  r.spawner->Initialize();
  EXPECT_EQ(r.spawner->_npcPool.IdleCount(), 4u);  // prewarmed
  // One pause of 0.5 s plus two frames, enough for the first client but not for the second.
  Seconds(r.world, 0.5 + 2 * kFrame);
  // Counted from the frame it is queued, before it reaches its point.
  EXPECT_EQ(r.queue->CountClientsReadyToBuy(), 1);
  GameNavMeshNPC* first = r.queue->QueuePoints()[0].Client.Get();
  ASSERT_NE(first, nullptr);
  // The spawn point is about 13.4 m from the head of the queue, so a distance above 5 m shows that
  // the client is counted while still walking.
  EXPECT_GT(glm::distance(first->GetTransform().Position(), glm::vec3(0, 0, 0)), 5.0f);
  EXPECT_TRUE(first->Agent()->Enabled());
  ASSERT_TRUE(Until(r.world, [&] { return r.queue->CountClientsReadyToBuy() == 3; }, 3));
  Seconds(r.world, 6);
  EXPECT_EQ(r.spawner->_npcPool.IdleCount(), 1u);  // full: nobody else taken
  GameNavMeshNPC* second = r.queue->QueuePoints()[1].Client.Get();
  GameNavMeshNPC* third = r.queue->QueuePoints()[2].Client.Get();
  EXPECT_LT(glm::distance(first->GetTransform().Position(), glm::vec3(0, 0, 0)), 0.6f);
  EXPECT_LT(glm::distance(third->GetTransform().Position(), glm::vec3(8, 0, 0)), 0.6f);

  EXPECT_EQ(r.queue->GetFirstClient(), first);
  // The first client stops counting as ready to buy but keeps its point until the spawner brings
  // the next one.
  first->DisableActions();
  // Shorter than the 0.5 s pause, so no new client can come yet.
  Seconds(r.world, 0.3);
  // The others stay at their points until the spawner's next client.
  EXPECT_EQ(r.queue->QueuePoints()[0].Client.Get(), first);
  EXPECT_LT(glm::distance(second->GetTransform().Position(), glm::vec3(4, 0, 0)), 0.6f);
  ASSERT_TRUE(Until(r.world, [&] { return r.queue->CountClientsReadyToBuy() == 3; }, 1));
  // Everybody shifts one point toward the head: the second goes from x = 4 to 0, the third from x
  // = 8 to 4, and the newcomer takes the freed tail.
  EXPECT_EQ(r.queue->QueuePoints()[0].Client.Get(), second);
  EXPECT_EQ(r.queue->QueuePoints()[1].Client.Get(), third);
  Seconds(r.world, 6);
  EXPECT_LT(glm::distance(second->GetTransform().Position(), glm::vec3(0, 0, 0)), 0.6f);
  EXPECT_LT(glm::distance(third->GetTransform().Position(), glm::vec3(4, 0, 0)), 0.6f);
}

TEST(ClientsQueue, SpawnerPausesADrawnTimeWithinItsRangeBeforeEachClient) {
  // A queue with room for all: each pause runs from one client taken from the pool to the next.
  Engine::Random::Global().Seed(11);
  constexpr float kMin = 1.0f, kMax = 2.0f;
  constexpr int kClients = 8;
  QueueRig r(kClients, kClients, kMin, kMax);
  r.spawner->Initialize();
  std::vector<double> takenAt;
  std::size_t idle = r.spawner->_npcPool.IdleCount();
  const double start = r.world.TimeSinceStart();
  // The time limit is 8 * 2 + 1 = 17 s, the longest possible total plus a second, so a stalled
  // spawner fails the count check instead of looping for ever.
  while (static_cast<int>(takenAt.size()) < kClients && r.world.TimeSinceStart() - start < kClients * kMax + 1) {
    r.world.Step(kFrame);
    // A drop in the idle count is the sign that a client was taken. It must be compared frame by
    // frame, before the stored count is refreshed.
    if (r.spawner->_npcPool.IdleCount() < idle) takenAt.push_back(r.world.TimeSinceStart());
    idle = r.spawner->_npcPool.IdleCount();
  }
  ASSERT_EQ(static_cast<int>(takenAt.size()), kClients);
  double shortest = 1e9, longest = 0, previous = start;
  for (double t : takenAt) {
    const double pause = t - previous;
    previous = t;
    // A wait ends on the first frame whose time has reached it.
    EXPECT_GE(pause, kMin - 1e-6);
    EXPECT_LE(pause, kMax + kFrame + 1e-6);
    shortest = std::min(shortest, pause);
    longest = std::max(longest, pause);
  }
  // Drawn anew each time across the range, not one fixed pause.
  EXPECT_GE(longest - shortest, 0.3 * (kMax - kMin)) << shortest << " to " << longest;
}

TEST(ClientsQueue, WaitForEmptyPointEndsAtOnceOnAQueueWithRoom) {
  QueueRig r;
  // The spawner was not initialized, so the queue is empty and the routine completes inside
  // RunTask, without a frame.
  Engine::RoutineHandle h = Engine::RunTask(r.queue->WaitForEmptyPoint());
  EXPECT_FALSE(Engine::IsTaskRunning(h));
  EXPECT_EQ(r.queue->GetFirstClient(), nullptr);
}
