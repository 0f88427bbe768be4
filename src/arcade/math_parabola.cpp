/*
 * Computes flight poses from progress t without keeping state: a straight line plus a lift for
 * position, a normalized blend for rotation.
 */
#include "arcade/math_parabola.h"

#include <algorithm>

namespace IdleArcadeFramework {

namespace {
// Zero at t = 0 and 1, and exactly `height` at 0.5. For height 2 and t = 0.25 it gives 2 - 0.5 =
// 1.5.
float Lift(float height, float t) { return 4.0f * height * t + (-4.0f * height) * t * t; }
}  // namespace

glm::vec3 MathParabola::Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  const glm::vec3 l = start + (end - start) * c;
  return glm::vec3(l.x, l.y + Lift(height, t), l.z);
}

glm::vec2 MathParabola::Parabola(const glm::vec2& start, const glm::vec2& end, float height, float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  const glm::vec2 l = start + (end - start) * c;
  return glm::vec2(l.x, l.y + Lift(height, t));
}

glm::quat MathParabola::Nlerp(const glm::quat& from, const glm::quat& to, float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  // q and -q are the same rotation; flipping the sign avoids the long way round.
  glm::quat target = glm::dot(from, to) < 0.0f ? -to : to;
  glm::quat q = from * (1.0f - c) + target * c;
  const float len = glm::length(q);
  // Guards the division against degenerate, near-zero input.
  return len > 1e-6f ? q / len : to;
}

}  // namespace IdleArcadeFramework
