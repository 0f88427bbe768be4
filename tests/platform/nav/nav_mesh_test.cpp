// Building the mesh from floors and obstacles, and the queries on it.
#include <string>

#include "nav_fixture.h"

using namespace NavTest;
using testing::HasSubstr;

namespace {
const glm::vec3 kMeshObstacle{0, 0, 0};
const glm::vec3 kMeshObstacleSize{4, 2, 4};

/// True when the segment a-b passes through the obstacle's footprint (sampled every 5 cm).
bool SegmentCrossesBox(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 size) {
  // The added 1 keeps n above zero when both points coincide, so i / n stays defined. A 2.02 m
  // segment gives 40 + 1 = 41 steps.
  const int n = static_cast<int>(glm::distance(a, b) / 0.05f) + 1;
  for (int i = 0; i <= n; ++i)
    if (InsideBoxXZ(glm::mix(a, b, static_cast<float>(i) / n), c, size)) return true;
  return false;
}
}  // namespace

class NavMeshBuild : public NavLevel {};

TEST_F(NavMeshBuild, FloorWithObstacleBuildsAMeshThatLeavesTheObstacleOut) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  AddBox(kMeshObstacle, kMeshObstacleSize);
  ASSERT_TRUE(Nav().Build());
  EXPECT_TRUE(Nav().IsBuilt());
  EXPECT_GT(Nav().PolygonCount(), 0);
  // 20x20 less the border and the obstacle, each widened by the agent radius (0.4).
  const float expected = 19.2f * 19.2f - 4.8f * 4.8f;
  // 368.64 - 23.04 = 345.6 square metres. The 3 % allowance, about 10, covers the mesh following
  // its cells and not the exact outlines.
  EXPECT_NEAR(Nav().WalkableArea(), expected, expected * 0.03f);
}

TEST_F(NavMeshBuild, NothingToBuildReturnsFalseWithOneLine) {
  testing::internal::CaptureStderr();
  // An explicit Build() with no surfaces reports the problem, whereas a Step in the same state
  // stays silent.
  EXPECT_FALSE(Nav().Build());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("nothing to build"));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_FALSE(Nav().IsBuilt());
}

TEST_F(NavMeshBuild, InactiveSurfacesAndObstaclesAreLeftOut) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  NavMeshSurface* hidden = AddFloor({40, 0, 0}, {10, 0, 10});
  // Two ways of switching off are covered: the whole object here, the component alone for the
  // obstacle below.
  hidden->GetGameObject()->SetActive(false);
  NavMeshObstacle* off = AddBox(kMeshObstacle, kMeshObstacleSize);
  off->SetEnabled(false);
  ASSERT_TRUE(Nav().Build());
  glm::vec3 p;
  EXPECT_FALSE(Nav().SamplePosition({40, 0, 0}, 1.0f, &p));
  // The small reach matters: had the obstacle been carved, the nearest mesh would be 2.4 m away
  // and nothing would be found.
  EXPECT_TRUE(Nav().SamplePosition({0, 0, 0}, 0.1f, &p)) << "the disabled obstacle carves nothing";
}

TEST_F(NavMeshBuild, OutOfRangeSettingsFallBackToDefaultsWithAMessage) {
  AddFloor({0, 0, 0}, {10, 0, 10});
  NavMeshBuildSettings bad;
  // Zero, negative and NaN: each is replaced by its default on its own, and the build still goes
  // through.
  bad.cellSize = 0;
  bad.agentHeight = -1;
  bad.agentMaxSlope = std::nanf("");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(Nav().Build(bad));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("cellSize 0 is out of range"));
  EXPECT_THAT(err, HasSubstr("agentHeight"));
  EXPECT_THAT(err, HasSubstr("agentMaxSlope"));
  // Settings() reports the values the build used, not those passed in.
  EXPECT_FLOAT_EQ(Nav().Settings().cellSize, NavMeshBuildSettings{}.cellSize);
}

TEST_F(NavMeshBuild, FloorTooSmallForTheAgentFailsCleanly) {
  // Taking the 0.4 m agent radius off both sides of a 0.5 m floor leaves nothing to stand on.
  AddFloor({0, 0, 0}, {0.5f, 0, 0.5f});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Nav().Build());
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("build failed"));
  EXPECT_FALSE(Nav().IsBuilt());
}

TEST_F(NavMeshBuild, ObstaclesBlockWhenTheyOverlapTheAgentsHeightOnly) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  // A low crate and a table-top at 1 m block; a beam above head height does not.
  AddBox({-6, 0, 0}, {2, 0.5f, 2});
  NavMeshObstacle* table = AddBox({0, 0, 0}, {2, 0.2f, 2});
  // The box is offset upward from its object by half its height, so the object's y is the
  // underside: the table spans 1.0 to 1.2 m, the beam below 2.5 to 3.0 m.
  table->GetTransform().SetPosition({0, 1.0f, 0});
  NavMeshObstacle* beam = AddBox({6, 0, 0}, {2, 0.5f, 2});
  beam->GetTransform().SetPosition({6, 2.5f, 0});
  ASSERT_TRUE(Nav().Build());
  glm::vec3 p;
  // The nearest free ground around a carved 2 m box is 1 + 0.4 = 1.4 m from its centre. With a
  // reach of 0.5, a miss means the centre is carved.
  EXPECT_FALSE(Nav().SamplePosition({-6, 0, 0}, 0.5f, &p));
  EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, 0.5f, &p));
  EXPECT_TRUE(Nav().SamplePosition({6, 0, 0}, 0.5f, &p));
}

TEST_F(NavMeshBuild, RotatedAndCylindricalObstaclesCarveTheirShape) {
  AddFloor({0, 0, 0}, {30, 0, 30});
  NavMeshObstacle* box = AddBox({-6, 0, 0}, {8, 2, 1});
  // Turned by 90 degrees, the 8 m side runs along z: the box covers x from -6.5 to -5.5 and z from
  // -4 to 4. Unturned, it would cover x = -9.5, which must be free now.
  box->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  GameObject* post = GameObject::Create("Post");
  post->GetTransform().SetPosition({6, 1, 0});
  post->AddComponent<NavMeshObstacle>()->SetCylinder({0, 0, 0}, 1.5f, 2.0f);
  ASSERT_TRUE(Nav().Build());
  glm::vec3 p;
  EXPECT_FALSE(Nav().SamplePosition({-6, 0, 3.5f}, 0.3f, &p)) << "turned box now runs along z";
  EXPECT_TRUE(Nav().SamplePosition({-9.5f, 0, 0}, 0.1f, &p));
  // The reach of 0.3 extends this probe to 1.5 m from the post's centre, and no mesh may lie that
  // close. At 2.5 m the floor must be free.
  EXPECT_FALSE(Nav().SamplePosition({6 + 1.2f, 0, 0}, 0.3f, &p));
  EXPECT_TRUE(Nav().SamplePosition({6 + 2.5f, 0, 0}, 0.1f, &p));
}

TEST_F(NavMeshBuild, SamplePositionSnapsToTheNearestPointWithinTheDistance) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  AddBox(kMeshObstacle, kMeshObstacleSize);
  ASSERT_TRUE(Nav().Build());
  struct Case { glm::vec3 p; float maxDistance; bool found; glm::vec3 expected; };
  const Case cases[] = {
      {{5, 1.0f, 5}, 1.5f, true, {5, 0, 5}},     // above the floor: straight down
      {{5, 0, 5}, 0.1f, true, {5, 0, 5}},        // on it: itself
      {{0, 0, 0}, 1.0f, false, {}},              // inside the obstacle, the edge is 2.4 away
      {{0, 0, 0.5f}, 3.0f, true, {0, 0, 2.4f}},  // ... within reach: to the nearest edge
      {{50, 0, 0}, 5.0f, false, {}},             // far off the floor
  };
  for (const Case& c : cases) {
    glm::vec3 out{-99};
    // For the fourth case the mesh edge at z = 2.4 is 1.9 m from z = 0.5, within the reach of 3.
    // From the exact centre, 2.4 m exceeds the reach of 1 and the query fails.
    EXPECT_EQ(Nav().SamplePosition(c.p, c.maxDistance, &out), c.found) << c.p.x << "," << c.p.z;
    if (c.found) {
      EXPECT_NEAR(out.x, c.expected.x, 0.15f);
      EXPECT_NEAR(out.y, c.expected.y, 0.15f);
      EXPECT_NEAR(out.z, c.expected.z, 0.15f);
    }
  }
}

TEST_F(NavMeshBuild, CalculatedPathGoesAroundTheObstacle) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  AddBox(kMeshObstacle, kMeshObstacleSize);
  ASSERT_TRUE(Nav().Build());
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status;
  ASSERT_TRUE(Nav().CalculatePath({-8, 0, 0.3f}, {8, 0, -0.3f}, corners, &status));
  EXPECT_EQ(status, NavMeshPathStatus::PathComplete);
  // An ASSERT, because front(), back() and the segment loop below need a filled list.
  ASSERT_GE(corners.size(), 3u) << "a straight line would cross the obstacle";
  EXPECT_NEAR(corners.front().x, -8, 0.05f);
  EXPECT_NEAR(corners.back().x, 8, 0.05f);
  for (std::size_t i = 1; i < corners.size(); ++i)
    EXPECT_FALSE(SegmentCrossesBox(corners[i - 1], corners[i], kMeshObstacle, kMeshObstacleSize)) << "segment " << i;
}

TEST_F(NavMeshBuild, PathToAWalledOffPlaceIsPartialAndEndsAtTheWall) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  AddBox({0, 0, 0}, {1, 2, 22});  // wall across the whole floor
  ASSERT_TRUE(Nav().Build());
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status;
  ASSERT_TRUE(Nav().CalculatePath({-8, 0, 0}, {8, 0, 0}, corners, &status));
  EXPECT_EQ(status, NavMeshPathStatus::PathPartial);
  // Half the wall's thickness plus the agent radius, 0.5 + 0.4, puts the last reachable point at x
  // = -0.9.
  EXPECT_NEAR(corners.back().x, -0.9f, 0.2f);
  // The list still holds the partial path here; a failed query has to empty it so that no caller
  // walks stale corners.
  EXPECT_FALSE(Nav().CalculatePath({-8, 0, 0}, {80, 0, 0}, corners, &status));
  EXPECT_EQ(status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(corners.empty());
}

TEST_F(NavMeshBuild, QueriesWithoutAMeshAnswerNoQuietly) {
  testing::internal::CaptureStderr();
  glm::vec3 p;
  // Filled beforehand, so that finding it empty shows the failed query cleared it.
  std::vector<glm::vec3> corners{{1, 2, 3}};
  EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, 10, &p));
  EXPECT_FALSE(Nav().CalculatePath({0, 0, 0}, {1, 0, 0}, corners));
  EXPECT_TRUE(corners.empty());
  world.Step(kFrame);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(NavMeshBuild, BuildsByItselfOnTheFirstFrameAndAfterASceneLoad) {
  world.RegisterScene("Hall", [this] { AddFloor({0, 0, 0}, {20, 0, 20}); });
  world.RegisterScene("Yard", [this] { AddFloor({100, 0, 0}, {10, 0, 10}); });
  world.LoadScene("Hall");
  // The scene's floor is in place, but the automatic build waits for the first Step.
  EXPECT_FALSE(Nav().IsBuilt());
  world.Step(kFrame);
  ASSERT_TRUE(Nav().IsBuilt());
  glm::vec3 p;
  EXPECT_TRUE(Nav().SamplePosition({0, 0, 0}, 0.5f, &p));

  world.LoadScene("Yard");
  world.Step(kFrame);  // the load happens at the end of this frame
  EXPECT_FALSE(Nav().IsBuilt()) << "the hall's mesh went with the hall";
  // This frame builds the yard's mesh, since the scene was swapped after the previous frame's
  // chance to build.
  world.Step(kFrame);
  ASSERT_TRUE(Nav().IsBuilt());
  EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, 0.5f, &p));
  EXPECT_TRUE(Nav().SamplePosition({100, 0, 0}, 0.5f, &p));
}

TEST_F(NavMeshBuild, ExplicitBuildInTheSceneBuilderIsNotRepeated) {
  int builds = 0;
  world.RegisterScene("Hall", [&] {
    AddFloor({0, 0, 0}, {20, 0, 20});
    AddBox(kMeshObstacle, kMeshObstacleSize);
    // Build() comes after both additions: an obstacle added later would mark the mesh dirty and
    // cause another build at the next frame.
    builds += Nav().Build() ? 1 : 0;
  });
  world.LoadScene("Hall");
  EXPECT_EQ(builds, 1);
  world.Step(kFrame);
  EXPECT_FALSE(Nav().IsDirty());
}

TEST_F(NavMeshBuild, ObstacleAddedAfterTheBuildIsCarvedAtTheNextFrame) {
  AddFloor({0, 0, 0}, {20, 0, 20});
  ASSERT_TRUE(Nav().Build());
  glm::vec3 p;
  EXPECT_TRUE(Nav().SamplePosition({0, 0, 0}, 0.1f, &p));
  NavMeshObstacle* box = AddBox(kMeshObstacle, kMeshObstacleSize);
  // Adding an obstacle marks the mesh dirty at once, but queries go on using the old mesh until
  // the next Step rebuilds it.
  EXPECT_TRUE(Nav().IsDirty());
  world.Step(kFrame);
  EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, 0.1f, &p));
  GameObject::Destroy(box->GetGameObject());
  world.Step(kFrame);  // destroyed at the end of this frame
  // The obstacle left at the end of the previous frame, so it takes this one to rebuild the mesh
  // and close the hole.
  world.Step(kFrame);
  EXPECT_TRUE(Nav().SamplePosition({0, 0, 0}, 0.1f, &p));
}
