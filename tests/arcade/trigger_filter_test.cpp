/*
 * Checks a filter that reports an arrival at once but holds back a departure until the actor has
 * stayed outside for the timeout. Initialize supplies the host and the timeout before the first
 * Enter. Coming back in time cancels the pending departure, and so does the actor's destruction.
 */
#include "arcade/trigger_filter.h"

#include <gtest/gtest.h>

#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
struct Actor : Engine::Component {};
}  // namespace

TEST(TriggerFilter, LeaveIsReportedOnlyAfterTheTimeoutOutside) {
  Engine::World world;
  auto* host = Engine::GameObject::Create("Host")->AddComponent<Actor>();
  auto* actor = Engine::GameObject::Create("Actor")->AddComponent<Actor>();
  TriggerFilter<Actor> filter;
  filter.Initialize(host, 0.1f);
  int enters = 0, exits = 0;
  double exitAt = -1;
  filter.FilteredEnter.Add([&](Actor* a) { EXPECT_EQ(a, actor); ++enters; });
  filter.FilteredExit.Add([&](Actor*) { ++exits; exitAt = world.TimeSinceStart(); });

  filter.Enter(actor);
  EXPECT_EQ(enters, 1);
  Seconds(world, 0.5);
  // Off for less than the timeout, then back: nothing is reported.
  filter.Exit(actor);
  // Half of the 0.1 s timeout. The 0.5 s after the return would reveal a wait left over from this
  // exit.
  Seconds(world, 0.05);
  filter.Enter(actor);
  EXPECT_EQ(enters, 1);
  Seconds(world, 0.5);
  EXPECT_EQ(exits, 0);
  filter.Exit(actor);
  const double leftAt = world.TimeSinceStart();
  Seconds(world, 0.3);
  EXPECT_EQ(exits, 1);
  EXPECT_GE(exitAt - leftAt, 0.1 - 1e-6);
  // The wait advances in whole frames, so the report may come up to two frames late, but not
  // early.
  EXPECT_LE(exitAt - leftAt, 0.1 + 2 * kFrame);
  filter.Enter(actor);
  EXPECT_EQ(enters, 2);
}

TEST(TriggerFilter, DestroyedActorGetsNoLeave) {
  Engine::World world;
  auto* host = Engine::GameObject::Create("Host")->AddComponent<Actor>();
  auto* go = Engine::GameObject::Create("Actor");
  auto* actor = go->AddComponent<Actor>();
  TriggerFilter<Actor> filter;
  filter.Initialize(host, 0.1f);
  int exits = 0;
  filter.FilteredExit.Add([&](Actor*) { ++exits; });
  filter.Enter(actor);
  filter.Exit(actor);
  // Destroyed while the departure is still pending, before any frame has run.
  Engine::GameObject::Destroy(go);
  Seconds(world, 0.5);
  EXPECT_EQ(exits, 0);
  // The wait itself has ended too, not just its report.
  EXPECT_FALSE(filter.IsRunning());
}
