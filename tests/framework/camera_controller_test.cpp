/*
 * Checks how the camera's field of view follows the player's movement: it narrows slowly after a
 * spell of standing and widens again on moving. A fake velocity sensor sets the speed, and the rig
 * steps the world in tenths of a second, so expected angles follow from elapsed time. The
 * controller's task runs with the world's steps and ends with its game object.
 */
#include <gtest/gtest.h>

#include "framework/camera_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/virtual_camera.h"

using namespace GameFramework;

namespace {
struct FakeMover : GameFramework::IVelocitySensor {
  glm::vec3 v{0.0f};
  glm::vec3 Velocity() const override { return v; }
  float Speed() const override { return glm::length(v); }
};

struct Rig {
  Engine::World world;
  FakeMover mover;
  Engine::VirtualCamera* camera = Engine::GameObject::Create("Follow")->AddComponent<Engine::VirtualCamera>();
  CameraController* controller = Engine::GameObject::Create("Camera")->AddComponent<CameraController>();
  // Starts at the moving view, so every change seen later is the controller's work.
  Rig() { camera->FieldOfView = 60; }
  // Steps whole frames of 1/10 s so that the sums stay exact enough to read.
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame: 1.9 x 10 may come out just under 19, and plain
    // truncation would then lose a step.
    for (int i = 0, n = int(seconds * 10 + 0.5f); i < n; ++i) world.Step(0.1);
  }
};
}  // namespace

TEST(CameraController, StandingKeepsSixtyForTwoSecondsThenZoomsInAtOneDegreePerSecond) {
  Rig r;
  r.controller->CameraTask(r.camera, &r.mover);
  r.Run(1.9f);
  EXPECT_FLOAT_EQ(r.camera->FieldOfView, 60);
  r.Run(1.0f);
  // 2.9 s standing less the 2 s delay leaves 0.9 s of zoom, 60 - 0.9 = 59.1. The tolerance allows
  // for one frame, 0.1 degree.
  EXPECT_NEAR(r.camera->FieldOfView, 59.1f, 0.11f);
  r.Run(10);
  EXPECT_NEAR(r.camera->FieldOfView, 49.1f, 0.11f);
  // Unlimited zoom would reach about 19 degrees by now, so the exact 40 proves the stop.
  r.Run(30);
  EXPECT_FLOAT_EQ(r.camera->FieldOfView, 40) << "lands exactly on the standing view";
}

TEST(CameraController, MovingAgainResetsTheStandingTimeAtOnceAndWidensTheView) {
  Rig r;
  r.controller->Initialize(r.camera, &r.mover);
  // 7 s less the delay gives 5 degrees of zoom, to about 55.
  r.Run(7);
  float zoomed = r.camera->FieldOfView;
  ASSERT_LT(zoomed, 56);
  r.mover.v = {2, 0, 0};
  r.Run(0.1f);
  EXPECT_EQ(r.controller->StandingTime(), 0);
  EXPECT_GT(r.camera->FieldOfView, zoomed);
  r.Run(3);
  float widened = r.camera->FieldOfView;
  // 3.1 s of moving at one degree per second.
  EXPECT_NEAR(widened, zoomed + 3.1f, 0.11f);
  r.mover.v = {0, 0, 0};
  r.Run(1.5f);  // standing again, but not yet for the delay: still widening
  EXPECT_GT(r.camera->FieldOfView, widened);
}

TEST(CameraController, SquaredSpeedEqualToTheThresholdCountsAsStanding) {
  struct Case {
    glm::vec3 velocity;
    bool standing;
  };
  // The second case squares to 0.36 + 0.64 = 1, right on the threshold; 1.01 squares to 1.0201 and
  // counts as moving.
  const Case cases[] = {{{1, 0, 0}, true}, {{0.6f, 0, 0.8f}, true}, {{1.01f, 0, 0}, false}, {{0, 0, 0}, true}};
  for (const Case& c : cases) {
    Rig r;
    r.mover.v = c.velocity;
    r.controller->CameraTask(r.camera, &r.mover);
    r.Run(1);
    EXPECT_EQ(r.controller->StandingTime() > 0, c.standing) << c.velocity.x << "," << c.velocity.z;
  }
}

TEST(CameraController, TheTaskEndsWhenTheControllerIsDestroyed) {
  Rig r;
  r.controller->CameraTask(r.camera, &r.mover);
  // Stops in mid-zoom, at about 59, so a task that lived on would visibly change the view.
  r.Run(3);
  float fov = r.camera->FieldOfView;
  Engine::GameObject::Destroy(r.controller->GetGameObject());
  r.Run(5);
  EXPECT_FLOAT_EQ(r.camera->FieldOfView, fov);
}

TEST(CameraController, DesignerDefaults) {
  CameraController c;
  EXPECT_EQ(c._notMoveFieldOfView, 40);
  EXPECT_EQ(c._moveFieldOfView, 60);
  EXPECT_EQ(c._notMoveMaxSqrSpeed, 1);
  EXPECT_EQ(c._fovChangeSpeed, 1);
  EXPECT_EQ(c._zoomDelay, 2);
}
