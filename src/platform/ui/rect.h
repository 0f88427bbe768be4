#pragma once
// Screen-space geometry of the widget layer: rectangles in window pixels (origin top-left,
// y down) and the 2D affine map that scale and rotation tweens apply to a widget subtree.
#include <cmath>

#include <glm/glm.hpp>

namespace Engine {

struct Rect {
  float x = 0, y = 0;  ///< top-left corner, pixels
  float w = 0, h = 0;  ///< size, pixels [Limit: >= 0]

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + w, y + h}; }
  glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  glm::vec2 Size() const { return {w, h}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  bool operator==(const Rect&) const = default;
};

/// p' = m * p + t. Identity by default.
struct Affine2 {
  glm::mat2 m{1.0f};
  glm::vec2 t{0.0f};

  glm::vec2 Apply(glm::vec2 p) const { return m * p + t; }
  Affine2 operator*(const Affine2& o) const { return {m * o.m, m * o.t + t}; }
  Affine2 Inverse() const {
    glm::mat2 inv = glm::inverse(m);
    return {inv, -(inv * t)};
  }
  bool IsIdentity() const { return m == glm::mat2(1.0f) && t == glm::vec2(0.0f); }
  bool Invertible() const { return std::abs(glm::determinant(m)) > 1e-12f; }
  /// Scale and rotate (radians, clockwise on screen) about a pivot point.
  static Affine2 About(glm::vec2 pivot, glm::vec2 scale, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    glm::mat2 rs = glm::mat2(c, s, -s, c) * glm::mat2(scale.x, 0, 0, scale.y);
    return {rs, pivot - rs * pivot};
  }
};

}  // namespace Engine
