/*
 * Lays out child widgets in two passes over the same filtered list. The first turns each child's
 * resolved size into a plain size delta and pins its anchors to the top left; the second assigns
 * driven sizes and positions, moving downward. Results are stored in the children's own fields, in
 * reference units.
 */
#include "platform/ui/vertical_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace Engine {

namespace {
// Counting and placing share this filter; if they differed, the gaps and shares would not match
// the children placed.
template <class F> void ForChildren(const Transform& t, F f) {
  for (Transform* c : t.Children()) {
    GameObject* go = c->GetGameObject();
    if (!go->ActiveSelf() || go->IsDestroyed()) continue;
    if (Widget* w = go->GetComponent<Widget>(); w && w->Enabled()) f(*w);
  }
}
}  // namespace

void VerticalLayout::OnEnable() { World::Current().Module<UiSystem>().Invalidate(); }

void VerticalLayout::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->FindModule<UiSystem>()) ui->Invalidate();
}

// Three children of 50 with spacing 10 and padding 5 + 5 give 10 + 150 + 20 = 180; with no
// children only the padding remains.
float VerticalLayout::ContentHeight() const {
  float h = Pad.top + Pad.bottom;
  int n = 0;
  ForChildren(GetTransform(), [&](Widget& w) { h += w.SizeDelta.y; ++n; });
  return h + Spacing * float(std::max(0, n - 1));
}

void VerticalLayout::Arrange(const Rect& r, float scale) {
  glm::vec2 inner = glm::vec2(r.w, r.h) / scale - glm::vec2(Pad.left + Pad.right, Pad.top + Pad.bottom);
  inner = glm::max(inner, glm::vec2(0.0f));
  glm::vec2 parent = glm::vec2(r.w, r.h) / scale;
  int n = 0;
  float fixed = 0;
  ForChildren(GetTransform(), [&](Widget& w) {
    // A child's own size: its anchor span plus size delta, before we collapse its anchors.
    glm::vec2 size = (w.AnchorMax - w.AnchorMin) * parent + w.SizeDelta;
    w.SizeDelta = glm::max(size, glm::vec2(0.0f));
    // With the anchors collapsed the span is zero, so the next pass reads the same size back.
    w.AnchorMin = w.AnchorMax = {0.0f, 1.0f};
    fixed += w.SizeDelta.y;
    ++n;
  });
  if (n == 0) return;
  float gaps = Spacing * float(n - 1);
  // An inner height of 320, spacing 10 and three children give (320 - 20) / 3 = 100 each.
  float share = ControlChildHeight && ChildForceExpandHeight ? std::max(0.0f, (inner.y - gaps) / float(n)) : 0.0f;
  float content = share > 0 ? inner.y : fixed + gaps;
  int a = static_cast<int>(ChildAlignment);
  int col = a % 3, row = a / 3;
  // Row 1 moves the stack down by half the spare height, row 2 by all of it; overflowing content
  // starts at the top.
  float y = -Pad.top - std::max(0.0f, inner.y - content) * 0.5f * float(row);  // from the top, y up
  ForChildren(GetTransform(), [&](Widget& w) {
    if (ControlChildWidth) w.SizeDelta.x = inner.x;
    if (share > 0) w.SizeDelta.y = share;
    float x = Pad.left + std::max(0.0f, inner.x - w.SizeDelta.x) * 0.5f * float(col);
    w.AnchoredPosition = {x + w.Pivot.x * w.SizeDelta.x, y - (1.0f - w.Pivot.y) * w.SizeDelta.y};
    y -= w.SizeDelta.y + Spacing;
  });
}

}  // namespace Engine
