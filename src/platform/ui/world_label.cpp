#include "platform/ui/world_label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/draw_util.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace Engine {

namespace {
bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

void WorldLabel::OnEnable() { World::Current().Module<UiSystem>().Register(this); }

void WorldLabel::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->FindModule<UiSystem>()) ui->Unregister(this);
}

bool WorldLabel::ScreenPosition(glm::vec2& px) const {
  bool inFront = false;
  px = World::Current().Module<UiSystem>().Project(GetTransform().Position() + Offset, &inFront);
  return inFront;
}

glm::vec2 WorldLabel::BoxSize(float scale) const {
  glm::vec2 size{0.0f};
  if (!_text.empty()) size = UiSystem::MeasureText(_text, FontSize * scale) + glm::vec2(2.0f * OutlineWidth * scale);
  if (ShowRing) size = glm::max(size, glm::vec2(2.0f * RingRadius * scale + RingThickness * scale));
  return size;
}

bool WorldLabel::Placement(Rect& box) const {
  glm::vec2 p;
  if (!ScreenPosition(p)) return false;
  UiSystem& ui = World::Current().Module<UiSystem>();
  const glm::vec2 size = BoxSize(ui.ReferenceScale());
  if (size.x <= 0 || size.y <= 0) return false;
  box = Rect{p.x - size.x * 0.5f, p.y - size.y * 0.5f, size.x, size.y};
  // Inside the edges, by a margin.
  const glm::vec2 screen = glm::vec2(ui.ScreenSize());
  const float m = ui.LabelEdgeMargin();
  if (size.x + 2 * m > screen.x || size.y + 2 * m > screen.y) return false;
  box.x = std::clamp(box.x, m, screen.x - m - size.x);
  box.y = std::clamp(box.y, m, screen.y - m - size.y);
  // Out of each panel it overlaps, the shortest way for its size (a wide label sooner sideways
  // by a few pixels than down by its whole height) that stays on the screen. Panels rarely
  // touch, so a few rounds settle any that do.
  const std::vector<Rect>& keepOuts = ui.LabelKeepOuts();
  for (int round = 0; round < 3; ++round) {
    bool moved = false;
    for (const Rect& k : keepOuts) {
      if (!Overlaps(box, k)) continue;
      const glm::vec2 pushes[4] = {{k.x - (box.x + box.w), 0}, {k.x + k.w - box.x, 0},
                                   {0, k.y - (box.y + box.h)}, {0, k.y + k.h - box.y}};
      float best = 1e30f;
      glm::vec2 shift{0};
      for (glm::vec2 d : pushes) {
        const float nx = box.x + d.x, ny = box.y + d.y;
        if (nx < m - 0.01f || ny < m - 0.01f || nx + box.w > screen.x - m + 0.01f || ny + box.h > screen.y - m + 0.01f)
          continue;
        const float len = std::abs(d.x) / box.w + std::abs(d.y) / box.h;
        if (len < best) best = len, shift = d;
      }
      if (best >= 1e30f) return false;  // boxed in: no room beside the panel
      box.x += shift.x;
      box.y += shift.y;
      moved = true;
    }
    if (!moved) break;
  }
  for (const Rect& k : keepOuts)
    if (Overlaps(box, k)) return false;
  // Moved by more than half its size, it would point at the wrong place: its object is off
  // the screen or under a panel.
  const glm::vec2 moved = glm::abs(box.Center() - p);
  const float slack = 1.0f + m;
  return moved.x <= size.x * 0.5f + slack && moved.y <= size.y * 0.5f + slack;
}

void WorldLabel::Draw(ImDrawList* list, float scale) const {
  Rect box;
  if (!Placement(box)) return;
  const glm::vec2 c = box.Center();
  if (ShowRing) {
    float r = RingRadius * scale, t = RingThickness * scale;
    ImVec2 ic(c.x, c.y);
    list->AddCircle(ic, r, UiDraw::Color(RingBackColor), 48, t);
    UiDraw::Arc(list, ic, r, std::clamp(RingFill, 0.0f, 1.0f), UiDraw::Color(RingColor), t);
  }
  if (_text.empty()) return;
  float px = FontSize * scale;
  glm::vec2 size = UiSystem::MeasureText(_text, px);
  DrawOutlinedText(list, _text, c - size * 0.5f, px, Color, OutlineColor, OutlineWidth * scale);
}

}  // namespace Engine
