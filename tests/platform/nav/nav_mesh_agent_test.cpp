// Agents walking on the mesh: arrival, avoidance, warping, enabling, parameters, rebuilds.
#include <cmath>
#include <functional>
#include <string>

#include "nav_fixture.h"

using namespace NavTest;
using testing::HasSubstr;

namespace {
// Floor-level centre of the footprint: AddBox lifts the box by half its height, so with the size
// below it spans -2 to 2 in x and z and 0 to 2 in y.
const glm::vec3 kObstacle{0, 0, 0};
const glm::vec3 kObstacleSize{4, 2, 4};

// Heading about y in radians, measured from +z toward +x, hence x as the first atan2 argument:
// facing +x gives 90 degrees, facing -x gives -90. Values jump at 180 degrees, so a difference of
// two yaws has to be wrapped before it is compared.
float Yaw(const Transform& t) {
  const glm::vec3 f = t.Forward();
  return std::atan2(f.x, f.z);
}
}  // namespace

class NavAgent : public NavLevel {
 protected:
  // The ASSERT returns from this helper alone; the calling test carries on after a failed build
  // and fails again at its own checks.
  void FloorWithObstacle() {
    AddFloor({0, 0, 0}, {20, 0, 20});
    AddBox(kObstacle, kObstacleSize);
    ASSERT_TRUE(Nav().Build());
  }
  void OpenFloor() {
    AddFloor({0, 0, 0}, {20, 0, 20});
    ASSERT_TRUE(Nav().Build());
  }
};

TEST_F(NavAgent, WalksAroundTheObstacleAndArrivesOnce) {
  FloorWithObstacle();
  // Both passes share one level and one mesh. The second shows that an agent may halt up to 1.5 m
  // short of its target and still count as arrived.
  for (float stopping : {0.0f, 1.5f}) {
    SCOPED_TRACE(stopping);
    NavMeshAgent* a = AddAgent({-8, 0, 0.2f});
    a->SetStoppingDistance(stopping);
    int arrived = 0;
    a->OnArrived.Add([&] { ++arrived; });
    const glm::vec3 target{8, 0, -0.2f};
    world.Step(kFrame);
    ASSERT_TRUE(a->IsOnNavMesh());
    ASSERT_TRUE(a->SetDestination(target));
    // SetDestination accepts the order but leaves the path pending; the next Step resolves it,
    // which is why the path checks come after one more frame.
    EXPECT_TRUE(a->PathPending());
    world.Step(kFrame);
    EXPECT_FALSE(a->PathPending());
    EXPECT_TRUE(a->HasPath());
    EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathComplete);
    std::vector<glm::vec3> corners;
    a->GetPathCorners(corners);
    // The straight line from start to target runs through the obstacle, so a complete path has at
    // least a start, one bend and an end. It is also longer than the 16 m between the two x
    // positions, which the next check relies on.
    EXPECT_GE(corners.size(), 3u);
    EXPECT_GT(a->RemainingDistance(), 16.0f);

    bool inside = false;
    // RunUntil calls the per-frame lambda before it tests for arrival, so the last frame is
    // examined too. The mesh keeps agent centres about 0.4 m from the box; the 0.2 margin flags a
    // breach of half that band.
    const bool done = RunUntil([&] { return arrived > 0; }, 20.0, [&] {
      inside = inside || InsideBoxXZ(a->GetTransform().Position(), kObstacle, kObstacleSize, 0.2f);
    });
    ASSERT_TRUE(done);
    EXPECT_FALSE(inside) << "never inside the obstacle";
    const glm::vec3 end = a->GetTransform().Position();
    // Measured in the xz plane so that a small height difference between mesh and target does not
    // count. With a stopping distance of 1.5 the limit is 1.52 plus the arrival tolerance.
    EXPECT_LE(glm::distance(glm::vec2(end.x, end.z), glm::vec2(target.x, target.z)),
              stopping + NavMeshAgent::kArrivalTolerance + 0.02f);
    EXPECT_EQ(glm::length(a->Velocity()), 0.0f);
    // Arrival drops the path but leaves its status standing, so PathComplete with no path means
    // the walk was finished.
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathComplete);
    // Another second at the target: the event must not fire again and the agent must not drift.
    Run(1.0);
    EXPECT_EQ(arrived, 1);
    EXPECT_LT(glm::distance(a->GetTransform().Position(), end), 0.01f);
    // Destroy takes effect at the end of a frame, hence the Step. The agent has to be gone before
    // this iteration ends, because its handler refers to the local arrived counter.
    GameObject::Destroy(a->GetGameObject());
    world.Step(kFrame);
  }
}

TEST_F(NavAgent, UnreachableDestinationGivesAPartialPathEndingAtTheWall) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  // The wall is 22 m long on a 20 m floor, so it sticks out at both ends and leaves no way round.
  AddBox({0, 0, 0}, {1, 2, 22});
  ASSERT_TRUE(Nav().Build());
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  int arrived = 0;
  a->OnArrived.Add([&] { ++arrived; });
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  world.Step(kFrame);
  EXPECT_TRUE(RunUntil([&] { return !a->PathPending(); }, 1.0));
  EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathPartial);
  // Reaching the end of a partial path also raises OnArrived; a handler that needs the true
  // destination has to look at PathStatus, which stays PathPartial.
  ASSERT_TRUE(RunUntil([&] { return arrived > 0; }, 10.0));
  // The wall face is at x = -0.5 and the mesh ends one agent radius (0.4) before it, which gives
  // -0.9.
  EXPECT_NEAR(a->GetTransform().Position().x, -0.9f, 0.2f);
  EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavAgent, TwoAgentsCrossingHeadOnDoNotOverlap) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-6, 0, 0.05f}, "A");
  NavMeshAgent* b = AddAgent({6, 0, -0.05f}, "B");
  world.Step(kFrame);
  a->SetDestination({6, 0, 0});
  b->SetDestination({-6, 0, 0});
  int arrived = 0;
  a->OnArrived.Add([&] { ++arrived; });
  b->OnArrived.Add([&] { ++arrived; });
  // Starts above any distance possible on this floor, whose diagonal is about 28 m, so the first
  // frame replaces it.
  float closest = 100;
  ASSERT_TRUE(RunUntil([&] { return arrived == 2; }, 20.0, [&] {
    closest = std::min(closest, glm::distance(a->GetTransform().Position(), b->GetTransform().Position()));
  }));
  // With the default radius of 0.4 each, the centres must stay 0.72 m apart: nine tenths of
  // touching distance, which leaves room for a slight squeeze.
  EXPECT_GE(closest, (a->Radius() + b->Radius()) * 0.9f);
}

TEST_F(NavAgent, WarpMovesOntoTheMeshAndDropsThePath) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-5, 0, 0});
  world.Step(kFrame);
  a->SetDestination({5, 0, 0});
  Run(0.5);
  ASSERT_TRUE(a->HasPath());
  // The point floats half a metre above the floor: Warp keeps x and z and brings y down to the
  // mesh. Path and velocity are cleared within the call, with no Step needed.
  EXPECT_TRUE(a->Warp({2, 0.5f, 3}));
  EXPECT_NEAR(a->GetTransform().Position().x, 2, 1e-3f);
  EXPECT_NEAR(a->GetTransform().Position().y, 0, 0.1f);
  EXPECT_NEAR(a->GetTransform().Position().z, 3, 1e-3f);
  EXPECT_FALSE(a->HasPath());
  EXPECT_EQ(glm::length(a->Velocity()), 0.0f);
  Run(0.5);
  EXPECT_LT(glm::distance(a->GetTransform().Position(), glm::vec3(2, 0, 3)), 0.1f) << "no path, no walk";

  // A warp to a place with no mesh nearby is refused as a whole: the agent keeps its spot and
  // stays on the mesh.
  EXPECT_FALSE(a->Warp({50, 0, 50}));
  EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_LT(glm::distance(a->GetTransform().Position(), glm::vec3(2, 0, 3)), 0.1f);
}

TEST_F(NavAgent, DisabledAgentDoesNotMoveAndForgetsItsWalk) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-5, 0, 0});
  world.Step(kFrame);
  a->SetDestination({5, 0, 0});
  Run(0.5);
  a->SetEnabled(false);
  // Disabling takes the agent out of the crowd at once, without waiting for a frame.
  EXPECT_FALSE(a->IsOnNavMesh());
  EXPECT_EQ(Nav().AgentCount(), 0);
  const glm::vec3 held = a->GetTransform().Position();
  Run(1.0);
  // Compared exactly, since nothing may write the transform of a disabled agent.
  EXPECT_EQ(a->GetTransform().Position(), held);
  a->SetEnabled(true);
  // Enabling places the agent on the mesh again within the call, but the old destination is not
  // restored; a caller has to send it anew.
  EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_FALSE(a->HasPath());
  Run(0.5);
  EXPECT_LT(glm::distance(a->GetTransform().Position(), held), 0.05f);
}

TEST_F(NavAgent, FarOffTheMeshItIsNotOnItAndStaysPutUntilMovedBack) {
  OpenFloor();
  // Capture starts before the agent exists, so a message about its placement would be caught as
  // well. Only EXPECTs follow until the capture is read, so it is ended even when one of them
  // fails.
  testing::internal::CaptureStderr();
  NavMeshAgent* a = AddAgent({40, 0, 40});
  world.Step(kFrame);
  EXPECT_FALSE(a->IsOnNavMesh());
  // The order returns false yet is remembered: the walk at the end of this test goes to this
  // destination without a second SetDestination.
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathInvalid);
  // The origin is about 56.6 m away. A remaining distance of 0 would look like arrival to code
  // that polls it.
  EXPECT_GT(a->RemainingDistance(), 50.0f) << "no false arrival";
  Run(0.5);
  EXPECT_EQ(a->GetTransform().Position(), glm::vec3(40, 0, 40));
  EXPECT_EQ(glm::length(a->Velocity()), 0.0f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Put back near the floor by code: placed, and off to the destination it was given.
  a->GetTransform().SetPosition({-5, 0.3f, 0});
  world.Step(kFrame);
  EXPECT_TRUE(a->IsOnNavMesh());
  int arrived = 0;
  a->OnArrived.Add([&] { ++arrived; });
  EXPECT_TRUE(RunUntil([&] { return arrived == 1; }, 10.0));
}

TEST_F(NavAgent, SmallDistanceOffTheMeshIsSnappedOnto) {
  FloorWithObstacle();
  // The box face is at z = 2 and the mesh begins near 2.4, so the agent starts about 0.3 m off it
  // and gets moved out to the edge.
  NavMeshAgent* a = AddAgent({0, 0, 2.1f});  // against the obstacle, inside the agent-radius band
  world.Step(kFrame);
  ASSERT_TRUE(a->IsOnNavMesh());
  EXPECT_NEAR(a->GetTransform().Position().z, 2.4f, 0.15f);
}

TEST_F(NavAgent, SpeedAndAccelerationAreHonoured) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  a->SetSpeed(2.0f);
  a->SetAcceleration(4.0f);
  world.Step(kFrame);
  a->SetDestination({8, 0, 0});
  float top = 0, lastSpeed = 0, maxGain = 0;
  Run(3.0, [&] {
    // Speed is read once per frame, so the largest gain between two readings is the acceleration
    // over one frame: 4 / 60, about 0.067 m/s. Top speed is due after 2 / 4 = 0.5 s, well within
    // the 3 s run.
    const float s = glm::length(a->Velocity());
    top = std::max(top, s);
    maxGain = std::max(maxGain, s - lastSpeed);
    lastSpeed = s;
  });
  EXPECT_NEAR(top, 2.0f, 0.05f);
  EXPECT_LE(maxGain, 4.0f * static_cast<float>(kFrame) + 1e-3f);
  // Faster mid-walk takes effect at once.
  a->SetSpeed(3.0f);
  // By now the agent is near x = -2.5, and another second at up to 3 m/s leaves it far from x = 8,
  // so braking for arrival cannot lower the reading.
  Run(1.0);
  EXPECT_NEAR(glm::length(a->Velocity()), 3.0f, 0.05f);
}

TEST_F(NavAgent, TurnsTowardItsMovementAtTheAngularSpeed) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  a->GetTransform().SetRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));  // facing -x
  a->SetAngularSpeed(90.0f);
  world.Step(kFrame);
  a->SetDestination({8, 0, 0});
  float prev = Yaw(a->GetTransform()), maxStep = 0;
  Run(0.5, [&] {
    const float y = Yaw(a->GetTransform());
    // std::remainder wraps the difference into -pi to pi. A turn from 179 to -179 degrees is then
    // a step of 2 degrees and not 358. The limit is 90 / 60 = 1.5 degrees a frame.
    maxStep = std::max(maxStep, std::abs(std::remainder(y - prev, 2 * glm::pi<float>())));
    prev = y;
  });
  EXPECT_LE(maxStep, glm::radians(90.0f) * static_cast<float>(kFrame) + 1e-4f);
  // Turning from -x to +x is 180 degrees, 2 s at this angular speed; together with the 0.5 s above
  // the agent has 2.5 s.
  Run(2.0);
  EXPECT_NEAR(Yaw(a->GetTransform()), glm::radians(90.0f), 0.02f) << "ends up facing +x";

  // From here the agent walks back toward -x while its yaw must stay at +x: movement goes on, but
  // the transform's rotation is left to other code.
  a->SetUpdateRotation(false);
  a->SetDestination({-8, 0, 0});
  Run(1.0);
  EXPECT_NEAR(Yaw(a->GetTransform()), glm::radians(90.0f), 1e-4f);
}

TEST_F(NavAgent, StoppedAgentKeepsItsPathAndWalksOnWhenReleased) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  world.Step(kFrame);
  a->SetDestination({8, 0, 0});
  Run(1.0);
  a->SetStopped(true);
  // Stopping brakes at the agent's acceleration, so time is allowed before the speed is read. The
  // path survives, and SetStopped(false) alone resumes the walk.
  Run(1.5);
  EXPECT_LT(glm::length(a->Velocity()), 0.01f);
  EXPECT_TRUE(a->HasPath());
  a->SetStopped(false);
  int arrived = 0;
  a->OnArrived.Add([&] { ++arrived; });
  EXPECT_TRUE(RunUntil([&] { return arrived == 1; }, 10.0));
}

TEST_F(NavAgent, RepeatingTheSameDestinationKeepsThePath) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  world.Step(kFrame);
  a->SetDestination({8, 0, 0});
  Run(0.5);
  // Repeating the current destination does not start a new request: nothing is pending right after
  // the call, unlike with a new target. Code that sends the same order every frame therefore does
  // not keep restarting the path.
  EXPECT_TRUE(a->SetDestination({8, 0, 0}));
  EXPECT_FALSE(a->PathPending());
  EXPECT_TRUE(a->HasPath());
}

TEST_F(NavAgent, DestinationOwnPositionStopsItAtOnce) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  world.Step(kFrame);
  a->SetDestination({8, 0, 0});
  Run(1.0);
  int arrived = 0;
  a->OnArrived.Add([&] { ++arrived; });
  // Given while walking at speed: the next Step both raises the arrival and zeroes the velocity,
  // with no braking distance.
  a->SetDestination(a->GetTransform().Position());
  world.Step(kFrame);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(glm::length(a->Velocity()), 0.0f);
}

TEST_F(NavAgent, RebuildReplacesAgentsAndTheyWalkOn) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  world.Step(kFrame);
  a->SetDestination({8, 0, 0});
  int arrived = 0;
  a->OnArrived.Add([&] { ++arrived; });
  Run(0.5);
  // At the default 3.5 m/s the agent has covered at most 1.75 m in half a second, so it is still
  // well short of the box face at x = -2 when the box drops across its path.
  AddBox(kObstacle, kObstacleSize);  // rebuilt at the next frame
  bool inside = false;
  ASSERT_TRUE(RunUntil([&] { return arrived == 1; }, 15.0, [&] {
    // Checked after every frame, the one with the rebuild included: the agent must never be seen
    // off the mesh, and it keeps its destination without a new order.
    EXPECT_TRUE(a->IsOnNavMesh());
    inside = inside || InsideBoxXZ(a->GetTransform().Position(), kObstacle, kObstacleSize, 0.2f);
  }));
  EXPECT_FALSE(inside);
}

TEST_F(NavAgent, WithoutAMeshAgentsDoNothingQuietly) {
  testing::internal::CaptureStderr();
  NavMeshAgent* a = AddAgent({1, 0, 1});
  EXPECT_FALSE(a->SetDestination({5, 0, 5}));
  // With no surface in the world there is nothing for these frames to build, and that must pass
  // without a message, unlike an explicit Build() call.
  Run(0.5);
  EXPECT_FALSE(a->IsOnNavMesh());
  EXPECT_FALSE(a->HasPath());
  EXPECT_FALSE(a->PathPending());
  EXPECT_EQ(a->Velocity(), glm::vec3(0));
  EXPECT_FALSE(a->Warp({0, 0, 0}));
  EXPECT_EQ(a->GetTransform().Position(), glm::vec3(1, 0, 1));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(NavAgent, ArrivalHandlerMayDestroyOrRetargetAgents) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-2, 0, 0}, "A");
  NavMeshAgent* b = AddAgent({-2, 0, 3}, "B");
  world.Step(kFrame);
  a->SetDestination({0, 0, 0});
  b->SetDestination({0, 0, 3});
  int bArrivals = 0;
  // The handler destroys its own agent while arrivals are being reported, so the reporting code
  // must cope with the object going away under it.
  a->OnArrived.Add([&] { GameObject::Destroy(a->GetGameObject()); });
  b->OnArrived.Add([&] {
    // Sends the agent back the first time only; the second arrival, at its starting point, ends
    // the test.
    if (++bArrivals == 1) b->SetDestination({-2, 0, 3});
  });
  ASSERT_TRUE(RunUntil([&] { return bArrivals == 2; }, 10.0));
  EXPECT_EQ(Nav().AgentCount(), 1);
}

TEST_F(NavAgent, AgentDisabledByAnEarlierArrivalHandlerOfThePassIsNotToldItArrived) {
  struct Case {
    const char* what;
    std::function<void(NavMeshAgent*)> stop;
  };
  // The third case leaves the agent enabled again when its turn comes, so a look at the enabled
  // state is not enough: re-enabling has dropped the walk, and the pending arrival must go with
  // it.
  const Case cases[] = {
      {"component disabled", [](NavMeshAgent* b) { b->SetEnabled(false); }},
      {"object deactivated", [](NavMeshAgent* b) { b->GetGameObject()->SetActive(false); }},
      {"disabled and enabled again", [](NavMeshAgent* b) {
         b->SetEnabled(false);
         b->SetEnabled(true);
       }},
  };
  OpenFloor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshAgent* a = AddAgent({-2, 0, 0}, "A");
    NavMeshAgent* b = AddAgent({-2, 0, 3}, "B");
    world.Step(kFrame);
    int aArrivals = 0, bArrivals = 0;
    a->OnArrived.Add([&] {
      ++aArrivals;
      c.stop(b);
    });
    b->OnArrived.Add([&] { ++bArrivals; });
    // Both stand on their destinations, so both arrive in the same pass, A first.
    a->SetDestination(a->GetTransform().Position());
    b->SetDestination(b->GetTransform().Position());
    world.Step(kFrame);
    EXPECT_EQ(aArrivals, 1);
    // This rests on A being told first; its handler has to run before B's turn in the same Step.
    // The half second after it shows that the arrival is not merely delayed.
    EXPECT_EQ(bArrivals, 0);
    Run(0.5);
    EXPECT_EQ(bArrivals, 0);
    // Both agents leave before the next case, so they cannot crowd the new pair placed on the same
    // spots.
    GameObject::Destroy(a->GetGameObject());
    GameObject::Destroy(b->GetGameObject());
    world.Step(kFrame);
  }
}

TEST_F(NavAgent, BadParametersAreRefusedWithAMessage) {
  NavMeshAgent* a = AddAgent({0, 0, 0});
  testing::internal::CaptureStderr();
  a->SetSpeed(-1);
  a->SetRadius(0);
  // NaN compares false with everything, so a plain test for negative values would let it through.
  a->SetStoppingDistance(std::nanf(""));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("speed -1"));
  EXPECT_THAT(err, HasSubstr("radius 0"));
  // A refused value leaves the previous one in force, here the defaults.
  EXPECT_FLOAT_EQ(a->Speed(), 3.5f);
  EXPECT_FLOAT_EQ(a->Radius(), 0.4f);
  EXPECT_FLOAT_EQ(a->StoppingDistance(), 0.0f);
}

namespace {
/// Six agents crossing around an obstacle; the positions they end up at after 4 s.
std::vector<glm::vec3> Crossing() {
  // Each call has a world of its own, so no state carries over between runs. The agents go with it
  // on return; only the copied positions leave.
  World world;
  GameObject* floor = GameObject::Create("Floor");
  floor->AddComponent<NavMeshSurface>()->SetSize({20, 0, 20});
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<NavMeshObstacle>()->SetBox({0, 1, 0}, {4, 2, 4});
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 6; ++i) {
    GameObject* go = GameObject::Create("A");
    // Even agents start on the left, odd ones on the right, with z from -5 to 5 in steps of 2.
    go->GetTransform().SetPosition({i % 2 ? 8.0f : -8.0f, 0, -5.0f + 2.0f * i});
    agents.push_back(go->AddComponent<NavMeshAgent>());
  }
  world.Step(kFrame);
  // Each target mirrors the start through the origin: agent 0 goes from (-8, -5) to (8, 5), agent
  // 1 from (8, -3) to (-8, 3). All straight lines meet at the obstacle's centre, which forces
  // detours and close encounters.
  for (int i = 0; i < 6; ++i) agents[i]->SetDestination({i % 2 ? -8.0f : 8.0f, 0, 5.0f - 2.0f * i});
  for (int f = 0; f < 240; ++f) world.Step(kFrame);
  std::vector<glm::vec3> out;
  for (auto* a : agents) out.push_back(a->GetTransform().Position());
  return out;
}
}  // namespace

TEST(NavDeterminism, SameLevelAndOrdersGiveTheSameWalks) {
  const std::vector<glm::vec3> first = Crossing();
  const std::vector<glm::vec3> second = Crossing();
  ASSERT_EQ(first.size(), second.size());
  // Exact equality on purpose: a difference in the order of updates or in rounding would show in
  // these positions after 240 frames.
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

TEST_F(NavAgent, AgentsBeyondTheCrowdsRoomStandStillWithOneMessage) {
  AddFloor({0, 0, 0}, {40, 0, 40});
  ASSERT_TRUE(Nav().Build());
  // Fills the crowd with a grid of 30 to a row, 1.2 m apart, wider than the 0.8 m of two touching
  // agents. Agent 31 stands in column 1, row 1, at (-16.8, -16.8).
  for (int i = 0; i < NavMeshWorld::kMaxAgents; ++i)
    AddAgent({-18.0f + 1.2f * (i % 30), 0, -18.0f + 1.2f * (i / 30)});
  testing::internal::CaptureStderr();
  NavMeshAgent* extra = AddAgent({10, 0, 10}, "Extra");
  extra->SetDestination({0, 0, 0});
  Run(0.5);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("'Extra': the crowd is full"));
  // About thirty frames and a SetDestination pass, yet one line is printed: the message must not
  // repeat while the agent waits for room.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_FALSE(extra->IsOnNavMesh());
  EXPECT_EQ(extra->GetTransform().Position(), glm::vec3(10, 0, 10));
}

TEST_F(NavAgent, ObjectMovedByCodeMidWalkTakesItsAgentAlong) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, -5});
  world.Step(kFrame);
  a->SetDestination({8, 0, -5});
  Run(0.5);
  a->GetTransform().SetPosition({0, 0, 5});
  world.Step(kFrame);
  // One frame of walking is under 0.06 m, so the agent has to be at the new spot and not pulled
  // back to where the crowd had it.
  EXPECT_LT(glm::distance(a->GetTransform().Position(), glm::vec3(0, 0, 5)), 0.1f);
  int arrived = 0;
  a->OnArrived.Add([&] { ++arrived; });
  // The destination survives the move; the agent finds its way there from the new place without
  // another order.
  ASSERT_TRUE(RunUntil([&] { return arrived == 1; }, 10.0));
  EXPECT_LT(glm::distance(a->GetTransform().Position(), glm::vec3(8, 0, -5)), 0.1f);
}

TEST_F(NavAgent, DestinationFarOffTheMeshStopsTheAgentWithAnInvalidPath) {
  OpenFloor();
  NavMeshAgent* a = AddAgent({-8, 0, 0});
  world.Step(kFrame);
  a->SetDestination({8, 0, 0});
  Run(1.0);
  // A refused destination still replaces the old one: the agent brakes and does not go on to (8,
  // 0, 0).
  EXPECT_FALSE(a->SetDestination({60, 0, 0}));
  EXPECT_EQ(a->PathStatus(), NavMeshPathStatus::PathInvalid);
  EXPECT_FALSE(a->HasPath());
  Run(1.5);
  EXPECT_LT(glm::length(a->Velocity()), 0.01f);
}

// A client standing in a queue costs the crowd next to nothing: once arrived it stops sampling
// avoidance, and takes it up again the moment it is sent on (the queue moves up), while a
// walker still does not walk through it.
TEST_F(NavAgent, ArrivedAgentRestsFromAvoidanceUntilSentOn) {
  OpenFloor();
  NavMeshAgent* stander = AddAgent({-4, 0, 0}, "Stander");
  world.Step(kFrame);
  EXPECT_FALSE(stander->SamplesAvoidance()) << "placed with nowhere to go";
  int arrived = 0;
  stander->OnArrived.Add([&] { ++arrived; });
  ASSERT_TRUE(stander->SetDestination({0, 0, 0}));
  // Switched on inside SetDestination, before any Step, so the first frame of the walk already
  // avoids others.
  EXPECT_TRUE(stander->SamplesAvoidance()) << "walking";
  ASSERT_TRUE(RunUntil([&] { return arrived > 0; }, 10.0));
  EXPECT_FALSE(stander->SamplesAvoidance()) << "arrived";

  // Another agent walks across the stander's spot: it keeps clear, the stander stays put.
  NavMeshAgent* walker = AddAgent({-5, 0, 0.1f}, "Walker");
  world.Step(kFrame);
  ASSERT_TRUE(walker->SetDestination({5, 0, 0.1f}));
  float closest = 100;
  Run(5.0, [&] {
    closest = std::min(closest, glm::distance(walker->GetTransform().Position(), stander->GetTransform().Position()));
  });
  // Touching distance is 0.8 m with default radii; 0.6 tolerates some overlap but not a walk
  // through the centre.
  EXPECT_GT(closest, 0.6f) << "walked through the standing agent";
  EXPECT_LT(glm::distance(stander->GetTransform().Position(), glm::vec3(0, 0, 0)), 0.6f);

  ASSERT_TRUE(stander->SetDestination({0, 0, 4}));  // the queue moves up
  EXPECT_TRUE(stander->SamplesAvoidance());
  ASSERT_TRUE(RunUntil([&] { return arrived > 1; }, 10.0));
  EXPECT_FALSE(stander->SamplesAvoidance());
  stander->SetDestination({3, 0, 4});
  // No frame runs between the two calls: ResetPath itself must undo what SetDestination switched
  // on.
  stander->ResetPath();
  EXPECT_FALSE(stander->SamplesAvoidance()) << "path dropped";
}

// A standing queue costs the crowd next to nothing: an agent at rest where it was sent sits out
// the crowd's pass (seen by walkers near it, who still steer round it and do not walk through
// it), takes part in full as soon as a walker comes within touch, and walks at once when sent on.
TEST_F(NavAgent, AgentAtRestSitsOutTheCrowdPassUntilSomethingComesNearOrItIsSentOn) {
  OpenFloor();
  NavMeshAgent* stander = AddAgent({-4, 0, 0}, "Stander");
  NavMeshAgent* walker = AddAgent({-8, 0, 8}, "Walker");
  world.Step(kFrame);
  int arrived = 0;
  stander->OnArrived.Add([&] { ++arrived; });
  ASSERT_TRUE(stander->SetDestination({0, 0, 0}));
  world.Step(kFrame);
  EXPECT_FALSE(stander->RestsInCrowd()) << "walking";
  ASSERT_TRUE(RunUntil([&] { return arrived > 0; }, 10.0));
  // Rest is decided in the crowd's pass, so a few frames are given after arrival before it is
  // read.
  Run(0.1);
  EXPECT_TRUE(stander->RestsInCrowd()) << "arrived and standing, nothing near";
  EXPECT_TRUE(walker->RestsInCrowd()) << "placed with nowhere to go, nothing near";
  const glm::vec3 spot = stander->GetTransform().Position();

  // A walker across the stander's spot: the stander takes part while it is near.
  ASSERT_TRUE(walker->SetDestination({-6, 0, 0.1f}));
  // The first leg brings the walker down to the stander's line while it is still some 6 m away;
  // the second then sends it along x across the spot.
  ASSERT_TRUE(RunUntil([&] { return walker->GetTransform().Position().z < 1.0f; }, 10.0));
  ASSERT_TRUE(walker->SetDestination({6, 0, 0.1f}));
  float closest = 100;
  bool tookPart = false;
  Run(5.0, [&] {
    const float d = glm::distance(walker->GetTransform().Position(), stander->GetTransform().Position());
    closest = std::min(closest, d);
    // Within touch (their radii and half a metre) the stander takes part in full.
    if (d < 1.2f) tookPart = tookPart || !stander->RestsInCrowd();
    // Two radii and half a metre make 1.3 m. Checking below 1.2 leaves slack for the movement
    // between the crowd's decision and this reading, at most about 0.06 m a frame per agent.
    if (d < 1.2f) { EXPECT_FALSE(stander->RestsInCrowd()) << "sat out the pass with a walker " << d << " m away"; }
  });
  // Guards the check in the loop, which would pass unnoticed if the walker never came near.
  EXPECT_TRUE(tookPart);
  EXPECT_GT(closest, 0.6f) << "walked through the standing agent";
  EXPECT_LT(glm::distance(stander->GetTransform().Position(), spot), 0.6f);
  Run(1.0);
  EXPECT_TRUE(stander->RestsInCrowd()) << "the walker stands far off again";

  // Sent on (the queue moves up): it walks at the next pass.
  ASSERT_TRUE(stander->SetDestination({0, 0, 4}));
  // Two frames, so that the path is resolved and movement shows in the transform.
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_FALSE(stander->RestsInCrowd());
  EXPECT_GT(stander->GetTransform().Position().z, spot.z) << "did not set off";
  ASSERT_TRUE(RunUntil([&] { return arrived > 1; }, 10.0));
  Run(0.1);
  EXPECT_TRUE(stander->RestsInCrowd());

  // Moved by code, or given a new size: back in the next pass.
  stander->GetTransform().SetPosition({1, 0, 4});
  world.Step(kFrame);
  EXPECT_FALSE(stander->RestsInCrowd()) << "moved by code";
  Run(0.1);
  // Has to be at rest first, or the check after the radius change would prove nothing.
  ASSERT_TRUE(stander->RestsInCrowd());
  stander->SetRadius(0.6f);
  world.Step(kFrame);
  EXPECT_FALSE(stander->RestsInCrowd()) << "new size";
}
