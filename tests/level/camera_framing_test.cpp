// Where the follow camera puts the worker on a portrait screen: in the lower part of the view,
// with more floor ahead of the worker (up the screen, toward the lines) than behind it.
#include <gtest/gtest.h>

#include <string>

#include "level_session.h"
#include "platform/render/camera.h"

namespace {

class CameraFraming : public LevelTest::LevelSession {
 protected:
  /// The worker's chest as a fraction of the screen height from the top.
  float WorkerHeightOnScreen(Engine::Camera& camera) {
    bool inFront = false;
    const glm::vec2 px = camera.WorldToScreenPoint(At() + glm::vec3(0, 0.8f, 0), &inFront);
    EXPECT_TRUE(inFront);
    EXPECT_GT(px.x, 0.4f * camera.ViewportWidth());
    EXPECT_LT(px.x, 0.6f * camera.ViewportWidth());
    return px.y / static_cast<float>(camera.ViewportHeight());
  }
  /// How far along z from the worker the floor seen at screen row `fraction` (0 top, 1 bottom) lies.
  float FloorAlongZ(Engine::Camera& camera, float fraction) {
    glm::vec3 origin, dir;
    camera.ScreenPointToRay({camera.ViewportWidth() * 0.5f, camera.ViewportHeight() * fraction}, &origin, &dir);
    EXPECT_LT(dir.y, 0.0f);
    const glm::vec3 hit = origin + dir * (-origin.y / dir.y);
    return hit.z - At().z;
  }
  struct Screen {
    int width, height;
  };
  static constexpr Screen kScreens[] = {{540, 960}, {1080, 1920}};

  /// Checks the framing on both screens; `what` names the moment.
  void CheckFraming(const std::string& what) {
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (const Screen& s : kScreens) {
      camera->SetViewportSize(s.width, s.height);
      const std::string where = what + " at " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                                ", field of view " + std::to_string(camera->FieldOfView);
      // About the lower third.
      const float y = WorkerHeightOnScreen(*camera);
      EXPECT_GT(y, 0.58f) << where;
      EXPECT_LT(y, 0.82f) << where;
      // The floor 8 m ahead is well inside the view, not at its top edge.
      bool inFront = false;
      const glm::vec2 ahead = camera->WorldToScreenPoint(glm::vec3(At().x, 0, At().z + 8.0f), &inFront);
      EXPECT_TRUE(inFront) << where;
      EXPECT_GT(ahead.y / s.height, 0.25f) << where;
      // More floor shows ahead than behind.
      const float front = FloorAlongZ(*camera, 0.0f), back = FloorAlongZ(*camera, 1.0f);
      EXPECT_GT(front, 14.0f) << where;
      EXPECT_LT(back, 0.0f) << where;
      EXPECT_GT(front, -3.0f * back) << where;
    }
  }
};

}  // namespace

TEST_F(CameraFraming, TheWorkerStandsInTheLowerPartOfThePortraitViewWithTheFloorAheadOpen) {
  Step(1.0);
  Engine::Camera* camera = Engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->FieldOfView, 60.0f, 0.5f);
  CheckFraming("at the start");

  // Walking up the screen, the camera keeps up.
  HoldFor({0, 1}, 1.0f, 2.0);
  CheckFraming("walking");
  // Turned round and walking down the screen: the framing stays the same.
  HoldFor({0, -1}, 1.0f, 1.5);
  CheckFraming("walking back");

  // Standing long enough for the zoom-in to finish.
  Step(25.0);
  EXPECT_NEAR(camera->FieldOfView, 40.0f, 0.5f);
  CheckFraming("zoomed in");
}
