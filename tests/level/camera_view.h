#pragma once
// What a camera shows of the hall, for the level tests of the camera's framing.
#include <cmath>

#include <glm/glm.hpp>

#include "platform/render/camera.h"

namespace LevelTest {

/// The share of the screen that shows floor outside the hall (over the top of a wall) or nothing
/// at all.
inline float ShareBeyondTheWalls(Engine::Camera& camera) {
  constexpr float kHalfX = 22.0f, kHalfZ = 32.0f;  // the hall floor, 44 × 64 m around the origin
  constexpr float kWallTop = 1.1f;                  // a ray that passes the walls' top inside hits them
  constexpr int kAcross = 48, kDown = 27;
  int outside = 0;
  for (int i = 0; i < kAcross; ++i)
    for (int j = 0; j < kDown; ++j) {
      glm::vec3 origin, dir;
      camera.ScreenPointToRay({camera.ViewportWidth() * (i + 0.5f) / kAcross, camera.ViewportHeight() * (j + 0.5f) / kDown},
                              &origin, &dir);
      if (dir.y >= -1e-4f) {
        ++outside;
        continue;
      }
      const glm::vec3 top = origin + dir * ((kWallTop - origin.y) / dir.y);
      if (std::abs(top.x) > kHalfX || std::abs(top.z) > kHalfZ) ++outside;
    }
  return static_cast<float>(outside) / static_cast<float>(kAcross * kDown);
}

}  // namespace LevelTest
