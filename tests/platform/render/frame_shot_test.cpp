// Framing a shot: the pose from which a set of points fits a screen rectangle, as near as it can.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"

using namespace Engine;

namespace {

struct ShotCase {
  const char* what;
  std::vector<glm::vec3> points;
  glm::vec3 forward;
  int width, height;
  glm::vec2 safeMin, safeMax;  ///< normalised device units, y up
};

/// Whether every point projects inside the safe rectangle from `pose`.
bool Fits(Camera& cam, const CameraShotPose& pose, const ShotCase& c, std::string* why, glm::vec2* spread = nullptr) {
  glm::vec2 lo(1e9f), hi(-1e9f);
  cam.GetTransform().SetPosition(pose.position);
  cam.GetTransform().LookAt(pose.aim);
  for (const glm::vec3& p : c.points) {
    bool inFront = false;
    const glm::vec2 px = cam.WorldToScreenPoint(p, &inFront);
    const glm::vec2 ndc(px.x / c.width * 2.0f - 1.0f, 1.0f - px.y / c.height * 2.0f);
    lo = glm::min(lo, ndc), hi = glm::max(hi, ndc);
    if (!inFront || ndc.x < c.safeMin.x - 1e-3f || ndc.y < c.safeMin.y - 1e-3f || ndc.x > c.safeMax.x + 1e-3f ||
        ndc.y > c.safeMax.y + 1e-3f) {
      if (why)
        *why = "point " + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + " at " +
               std::to_string(ndc.x) + ", " + std::to_string(ndc.y);
      return false;
    }
  }
  if (spread) *spread = hi - lo;
  return true;
}

}  // namespace

TEST(FrameShot, EveryPointFitsTheSafeRectangleFromTheNearestPoseAlongTheGivenDirection) {
  const ShotCase cases[] = {
      {"two crates along the hall, portrait, clear of a top strip",
       {{-18, 0, 0}, {-18, 1.8f, 0}, {-18, 0, 5.5f}, {-18, 1.8f, 5.5f}, {-16, 0, 0}, {-16, 0, 5.5f}},
       {0, -0.79f, 0.62f}, 540, 960, {-0.7f, -0.7f}, {0.7f, 0.5f}},
      {"a row across the hall, landscape", {{-6, 0, 2}, {6, 0, 2}, {0, 1, 3}}, {0, -0.7f, 0.7f}, 960, 540,
       {-0.9f, -0.9f}, {0.9f, 0.9f}},
      {"a floor square straight down", {{2, 0, 2}, {4, 0, 4}}, {0, -1, 0}, 540, 960, {-0.5f, -0.5f}, {0.5f, 0.5f}},
      {"a tall thing seen level", {{0, 0, 10}, {0, 8, 10}}, {0, 0, 1}, 540, 960, {-0.8f, -0.8f}, {0.8f, 0.2f}},
  };
  for (const ShotCase& c : cases) {
    World world;
    GameObject* go = GameObject::Create("Camera");
    Camera* cam = go->AddComponent<Camera>();
    cam->FieldOfView = 60;
    cam->SetViewportSize(c.width, c.height);
    const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
    const CameraShotPose pose = FrameShot(c.points, c.forward, 60, aspect, c.safeMin, c.safeMax);
    // It looks along the direction asked for.
    const glm::vec3 look = glm::normalize(pose.aim - pose.position);
    EXPECT_GT(glm::dot(look, glm::normalize(c.forward)), 0.9999f) << c.what;
    std::string why;
    glm::vec2 spread(0.0f);
    EXPECT_TRUE(Fits(*cam, pose, c, &why, &spread)) << c.what << ": " << why;
    // The points fill the rectangle across or up and down: the shot uses the room it has.
    const glm::vec2 room = c.safeMax - c.safeMin;
    EXPECT_TRUE(spread.x > 0.95f * room.x || spread.y > 0.95f * room.y)
        << c.what << ": the points span " << spread.x << " by " << spread.y << " of " << room.x << " by " << room.y;
    // And it is near: a tenth nearer along its line of sight, something falls outside.
    CameraShotPose nearer = pose;
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : c.points) centre += p;
    centre /= static_cast<float>(c.points.size());
    const float depth = glm::dot(centre - pose.position, look);
    nearer.position += look * (0.1f * depth);
    nearer.aim += look * (0.1f * depth);
    EXPECT_FALSE(Fits(*cam, nearer, c, nullptr)) << c.what << ": the shot stands farther back than it needs";
  }
}

TEST(FrameShot, NoPointsGivesAPoseLookingTheWayAsked) {
  const CameraShotPose pose = FrameShot({}, {0, 0, 2}, 60, 0.5625f, {-1, -1}, {1, 1});
  EXPECT_EQ(pose.position, glm::vec3(0.0f));
  EXPECT_EQ(pose.aim, glm::vec3(0, 0, 1));
}
