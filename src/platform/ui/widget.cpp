/*
 * Resolves anchored rectangles to pixels by recursing through ancestor widgets up to a canvas,
 * which takes the whole screen. Each level places its rectangle inside the parent's untransformed
 * one and keeps scale and rotation in a separate map. Layout queries use the rectangle alone,
 * screen bounds map its corners, and hit tests take the point back through the inverse map.
 * Resolve stores no result, so each query walks the chain again.
 */
#include "platform/ui/widget.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace Engine {

namespace {
// Objects without a widget are skipped, so their own position, scale and rotation have no effect
// on the widgets below them.
Widget* ParentWidget(const Widget& w) {
  for (Transform* t = w.GetTransform().Parent(); t; t = t->Parent())
    if (Widget* p = t->GetGameObject()->GetComponent<Widget>()) return p;
  return nullptr;
}
}  // namespace

Widget& Widget::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  AnchorMin = AnchorMax = Pivot = anchor;
  AnchoredPosition = position;
  SizeDelta = size;
  return *this;
}

// Margins of 10 left and 30 right give a width delta of -40 and an offset of -10: in a parent 100
// wide the widget spans 10 to 70.
Widget& Widget::Stretch(float left, float right, float bottom, float top) {
  AnchorMin = {0, 0};
  AnchorMax = {1, 1};
  Pivot = {0.5f, 0.5f};
  SizeDelta = {-(left + right), -(bottom + top)};
  AnchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return *this;
}

Canvas* Widget::GetCanvas() const { return GetComponentInParent<Canvas>(); }

float Widget::CanvasScale() const {
  Canvas* c = GetCanvas();
  return c ? c->ScaleFactor() : 1.0f;
}

// Anchors and positions are y-up fractions of the parent; pixels are y-down.
Rect PlaceRect(const Widget& w, const Rect& parent, float scale) {
  glm::vec2 psize{parent.w, parent.h};
  glm::vec2 amin = w.AnchorMin * psize, amax = w.AnchorMax * psize;
  // Margins larger than the parent would give a negative size, so it stops at zero.
  glm::vec2 size = glm::max(amax - amin + w.SizeDelta * scale, glm::vec2(0.0f));
  glm::vec2 pivotPos = amin + (amax - amin) * w.Pivot + w.AnchoredPosition * scale;
  glm::vec2 bottomLeft = pivotPos - size * w.Pivot;
  // Flips y: in a parent 100 high at y 0, a box 20 high whose bottom is at 70 gets its top edge at
  // 100 - 90 = 10.
  return Rect{parent.x + bottomLeft.x, parent.y + parent.h - (bottomLeft.y + size.y), size.x, size.y};
}

Affine2 Widget::OwnTransform(const Rect& rect) const {
  const Transform& t = GetTransform();
  glm::vec2 scale = glm::vec2(t.LocalScale()) * StateScale;
  glm::vec3 xAxis = t.LocalRotation() * glm::vec3(1, 0, 0);
  // A turn about +z is counter-clockwise with y up, clockwise-negative on a y-down screen.
  float angle = -std::atan2(xAxis.y, xAxis.x);
  if (scale == glm::vec2(1.0f) && angle == 0.0f) return {};
  // The pivot's y is flipped as well, because the rectangle is already in y-down pixels.
  glm::vec2 pivot{rect.x + Pivot.x * rect.w, rect.y + (1.0f - Pivot.y) * rect.h};
  return Affine2::About(pivot, scale, angle);
}

bool Widget::Resolve(Rect& rect, Affine2& toScreen) const {
  if (auto* canvas = dynamic_cast<const Canvas*>(this)) {
    glm::ivec2 s = World::Current().Module<UiSystem>().ScreenSize();
    rect = Rect{0, 0, float(s.x), float(s.y)};
    toScreen = {};
    (void)canvas;
    return true;
  }
  Widget* parent = ParentWidget(*this);
  Rect prect;
  Affine2 pm;
  bool ok;
  if (parent) {
    ok = parent->Resolve(prect, pm);
  } else {
    glm::ivec2 s = World::Current().Module<UiSystem>().ScreenSize();
    prect = Rect{0, 0, float(s.x), float(s.y)};
    // Without a canvas the screen stands in as parent, so both outputs are still filled although
    // the result is false.
    ok = false;
  }
  rect = PlaceRect(*this, prect, CanvasScale());
  toScreen = pm * OwnTransform(rect);
  return ok;
}

Rect Widget::LayoutRect() const {
  Rect r;
  Affine2 m;
  Resolve(r, m);
  return r;
}

Rect Widget::ScreenRect() const {
  Rect r;
  Affine2 m;
  Resolve(r, m);
  if (m.IsIdentity()) return r;
  // A rotated rectangle can have its extremes at any corner, so all four are mapped before taking
  // the bounds.
  glm::vec2 c[4] = {m.Apply(r.Min()), m.Apply({r.x + r.w, r.y}), m.Apply(r.Max()), m.Apply({r.x, r.y + r.h})};
  glm::vec2 lo = c[0], hi = c[0];
  for (auto& p : c) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Widget::ContainsScreenPoint(glm::vec2 px) const {
  Rect r;
  Affine2 m;
  Resolve(r, m);
  // A widget scaled to zero has no inverse map and cannot be hit.
  if (!m.Invertible()) return false;
  return HitLocal(m.Inverse().Apply(px), r);
}

// A widget appearing or going changes what is hit before the next frame's layout.
void Widget::OnEnable() { World::Current().Module<UiSystem>().Invalidate(); }

// The world or its UI module may already be gone during teardown, so both lookups allow null.
void Widget::OnDisable() {
  if (World* w = World::CurrentOrNull())
    if (auto* ui = w->FindModule<UiSystem>()) ui->Invalidate();
}

}  // namespace Engine
