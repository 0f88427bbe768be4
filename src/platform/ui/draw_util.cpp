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
  if (((col >> IM_COL32_A_SHIFT) & 0xFF) == 0) return;
  if (softness <= 0.5f) {
    if (circle) l->AddCircleFilled(ImVec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f), std::min(r.w, r.h) * 0.5f, col, 0);
    else l->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), col, rounding);
    return;
  }
  // One shape in three rings: the shape grown by an eighth of the softness in the full
  // colour, fading from there to a quarter of it at the softness, where it ends over a pixel.
  // The same shadow as four growing layers of a quarter of the colour each (the way it was
  // once drawn), their steps smoothed, in a third of the triangles and each pixel once.
  const float a = float((col >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
  const ImU32 clear = col & ~IM_COL32_A_MASK;
  auto alpha = [&](float v) { return clear | (ImU32(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f) << IM_COL32_A_SHIFT); };
  constexpr int kRings = 3;
  const float grow[kRings] = {softness * 0.125f, softness - 0.5f, softness + 0.5f};
  const ImU32 colour[kRings] = {alpha(1.0f - std::pow(1.0f - a * 0.25f, 4.0f)), alpha(a * 0.25f), clear};
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  // Corner centres and radii: a circle is one corner turning all the way round.
  glm::vec2 centres[4];
  int corners = 4, steps;
  float radius;
  if (circle) {
    corners = 1;
    radius = std::min(r.w, r.h) * 0.5f;
    centres[0] = r.Center();
    steps = std::max(12, l->_CalcCircleAutoSegmentCount(radius + softness));
  } else {
    radius = std::clamp(rounding, 0.0f, std::min(r.w, r.h) * 0.5f);
    centres[0] = {r.x + r.w - radius, r.y + r.h - radius};  // clockwise on the screen from the lower right
    centres[1] = {r.x + radius, r.y + r.h - radius};
    centres[2] = {r.x + radius, r.y + radius};
    centres[3] = {r.x + r.w - radius, r.y + radius};
    steps = std::max(2, l->_CalcCircleAutoSegmentCount(radius + softness) / 4);
  }
  const int perCorner = circle ? steps : steps + 1;  // a quarter turn's ends both belong to it
  const int n = corners * perCorner;
  l->PrimReserve(3 * (n - 2) + 6 * n * (kRings - 1), kRings * n);
  const auto base = static_cast<ImDrawIdx>(l->_VtxCurrentIdx);
  for (int c = 0; c < corners; ++c)
    for (int k = 0; k < perCorner; ++k) {
      const float t = circle ? 2 * kPi * float(k) / float(steps) : kPi * 0.5f * (float(c) + float(k) / float(steps));
      const glm::vec2 d{std::cos(t), std::sin(t)};
      for (int ring = 0; ring < kRings; ++ring) {
        const glm::vec2 p = centres[c] + d * (radius + grow[ring]);
        l->PrimWriteVtx(ImVec2(p.x, p.y), uv, colour[ring]);
      }
    }
  auto at = [&](int point, int ring) { return static_cast<ImDrawIdx>(base + kRings * point + ring); };
  for (int k = 1; k + 1 < n; ++k)  // the middle, a fan over the inner ring
    for (ImDrawIdx v : {at(0, 0), at(k, 0), at(k + 1, 0)}) l->PrimWriteIdx(v);
  for (int ring = 0; ring + 1 < kRings; ++ring)
    for (int k = 0; k < n; ++k) {
      const int j = (k + 1) % n;
      for (ImDrawIdx v : {at(k, ring), at(k, ring + 1), at(j, ring + 1), at(k, ring), at(j, ring + 1), at(j, ring)})
        l->PrimWriteIdx(v);
    }
}

}  // namespace Engine::UiDraw
