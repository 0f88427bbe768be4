#include "platform/ui/draw_util.h"

#include <algorithm>
#include <cmath>

namespace Engine::UiDraw {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTop = -kPi * 0.5f;
}

ImU32 Color(glm::vec4 c, float alpha) {
  c = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
  return IM_COL32(int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f),
                  int(c.a * alpha * 255 + 0.5f));
}

void Pie(ImDrawList* l, ImVec2 c, float r, float fill, ImU32 col) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0 || r <= 0) return;
  if (fill >= 1) { l->AddCircleFilled(c, r, col, 0); return; }
  // Convex slices of at most a quarter turn each.
  float total = fill * 2 * kPi;
  for (float a = 0; a < total - 1e-4f; a += kPi * 0.5f) {
    float b = std::min(total, a + kPi * 0.5f);
    l->PathLineTo(c);
    l->PathArcTo(c, r, kTop + a, kTop + b, std::max(4, int(24 * (b - a) / kPi)));
    l->PathFillConvex(col);
  }
}

void Arc(ImDrawList* l, ImVec2 c, float r, float fill, ImU32 col, float thickness) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0 || r <= 0) return;
  if (fill >= 1) { l->AddCircle(c, r, col, 0, thickness); return; }
  l->PathArcTo(c, r, kTop, kTop + fill * 2 * kPi, std::max(6, int(64 * fill)));
  l->PathStroke(col, 0, thickness);
}

void RadialRect(ImDrawList* l, const Rect& r, float fill, ImU32 col) {
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0) return;
  if (fill >= 1) { l->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), col); return; }
  glm::vec2 c = r.Center();
  glm::vec2 half = r.Size() * 0.5f;
  auto boundary = [&](float a) {
    glm::vec2 d{std::cos(a), std::sin(a)};
    float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  const int steps = 48;
  float total = fill * 2 * kPi;
  glm::vec2 prev = boundary(kTop);
  for (int i = 1; i <= steps; ++i) {
    float a = kTop + total * float(i) / steps;
    glm::vec2 p = boundary(a);
    l->AddTriangleFilled(ImVec2(c.x, c.y), ImVec2(prev.x, prev.y), ImVec2(p.x, p.y), col);
    prev = p;
  }
}

void SoftShadow(ImDrawList* l, const Rect& r, float rounding, float softness, ImU32 col, bool circle) {
  const int layers = 4;
  ImU32 a = (col >> IM_COL32_A_SHIFT) & 0xFF;
  ImU32 base = col & ~IM_COL32_A_MASK;
  for (int i = layers; i >= 1; --i) {
    float grow = softness * float(i) / layers;
    ImU32 c = base | (ImU32(a / layers) << IM_COL32_A_SHIFT);
    if (circle) {
      l->AddCircleFilled(ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f), std::min(r.w, r.h) * 0.5f + grow, c, 0);
    } else {
      l->AddRectFilled(ImVec2(r.x - grow, r.y - grow), ImVec2(r.x + r.w + grow, r.y + r.h + grow), c,
                       rounding + grow);
    }
  }
}

}  // namespace Engine::UiDraw
