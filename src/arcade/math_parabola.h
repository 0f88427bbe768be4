#pragma once
// The arc every hand-over follows: straight from start to end, lifted by up to `height`.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace IdleArcadeFramework {

class MathParabola {
 public:
  /// Point at progress t: x (and z) of the straight line at clamp(t), y lifted by 4·h·t·(1 − t).
  static glm::vec3 Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t);
  static glm::vec2 Parabola(const glm::vec2& start, const glm::vec2& end, float height, float t);
  /// Normalized linear interpolation along the shorter way, t clamped to [0, 1].
  static glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t);
};

}  // namespace IdleArcadeFramework
