// The hall's edge on the real level: the worker, steered by the joystick held in one direction,
// stops at the walls and the street fence (also at the clients' openings), and the navigation
// mesh leaves out the walls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/hall_walls.h"
#include "level_session.h"
#include "platform/nav/nav_mesh.h"

namespace {

constexpr float kHalfX = 22.0f, kHalfZ = 32.0f;  // the hall floor, 44 × 64 m around the origin

class HallWallsTest : public LevelTest::LevelSession {
 protected:
  bool Inside(glm::vec3 p, float margin) const {
    return p.x > -kHalfX + margin && p.x < kHalfX - margin && p.z > -kHalfZ + margin && p.z < kHalfZ - margin;
  }
  /// Distance from `p` to the nearest edge of the floor.
  static float ToEdge(glm::vec3 p) {
    return std::min({p.x + kHalfX, kHalfX - p.x, p.z + kHalfZ, kHalfZ - p.z});
  }
};

struct WalkRun {
  const char* what;
  glm::vec3 start;
  glm::vec2 stick;  ///< world direction (x, z)
};
// From the middle of the hall toward each wall, the corners, and the street side at the
// fence and at both openings.
constexpr WalkRun kRuns[] = {
    {"up to the back wall", {0, 0, 0}, {0, 1}},
    {"down to the street fence", {0, 0, 0}, {0, -1}},
    {"left to the side wall", {0, 0, 0}, {-1, 0}},
    {"right to the side wall", {0, 0, 0}, {1, 0}},
    {"into the back left corner", {0, 0, 0}, {-1, 1}},
    {"into the back right corner", {0, 0, 0}, {1, 1}},
    {"into the left opening", {-20, 0, -20}, {0, -1}},
    {"into the right opening", {20, 0, -20}, {0, -1}},
    {"into the front left corner", {-10, 0, -20}, {-1, -1}},
    {"along the side wall from the street", {-21, 0, -31}, {0, 1}},
};

}  // namespace

TEST_F(HallWallsTest, TheWorkerHoldingTheStickForTwentySecondsStaysInsideTheHall) {
  for (const WalkRun& r : kRuns) {
    player->GetTransform().SetPosition(r.start);
    Step(0.2);
    float closest = 1e9f;
    bool left = false;
    HoldFor(r.stick, 1.0f, 20.0, [&] {
      if (!left && !Inside(At(), 0.2f)) {
        ADD_FAILURE() << r.what << ": out of the hall at " << At().x << ", " << At().z;
        left = true;
      }
      closest = std::min(closest, ToEdge(At()));
    });
    EXPECT_TRUE(Inside(At(), 0.5f)) << r.what << ": at " << At().x << ", " << At().z;
    // It was the edge that stopped it, not something on the way.
    EXPECT_LT(closest, 2.0f) << r.what;
    EXPECT_EQ(mover->Speed(), 0.0f) << r.what;
  }
}

TEST_F(HallWallsTest, FlickingTheStickAtAWallDoesNotWorkTheWorkerThroughIt) {
  player->GetTransform().SetPosition({0, 0, 28});
  HoldFor({0, 1}, 1.0f, 2.0);  // against the back wall
  for (int i = 0; i < 300; ++i) {
    HoldFor({0, 1}, 1.0f, 2 * LevelTest::kFrame);
    HoldFor({0, -1}, 1.0f, LevelTest::kFrame);
    ASSERT_TRUE(Inside(At(), 0.2f)) << "flick " << i << ": at z " << At().z;
  }
}

TEST_F(HallWallsTest, TheWallsAreOutOfTheNavigationMeshAndTheOpeningsAreIn) {
  auto& nav = world->Module<Engine::NavMeshWorld>();
  if (!nav.IsBuilt()) nav.Build();
  ASSERT_TRUE(nav.IsBuilt());
  glm::vec3 onMesh;
  // As far in from the floor's edge under a wall or the fence as in an opening: only the
  // openings are walkable (the mesh keeps the agents' radius from any edge, less than this).
  constexpr float kIn = 0.6f, kReach = 0.15f;
  for (glm::vec3 p : {glm::vec3(0, 0, kHalfZ - kIn), glm::vec3(-kHalfX + kIn, 0, 0), glm::vec3(kHalfX - kIn, 0, 5),
                      glm::vec3(0, 0, -kHalfZ + kIn), glm::vec3(-10, 0, -kHalfZ + kIn)})
    EXPECT_FALSE(nav.SamplePosition(p, kReach, &onMesh)) << p.x << ", " << p.z;
  const Content::HallWallsSettings walls;
  const float opening = kHalfX - walls.wallThickness - walls.entranceWidth * 0.5f;
  for (float side : {-1.0f, 1.0f})
    EXPECT_TRUE(nav.SamplePosition({side * opening, 0, -kHalfZ + kIn}, kReach, &onMesh)) << side;
  EXPECT_TRUE(nav.SamplePosition({0, 0, 0}, 0.25f, &onMesh));
}
