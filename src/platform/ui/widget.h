#pragma once
// Base of every retained widget: a rectangle placed on its parent's rectangle by anchors,
// pivot, position and size in reference units (1080 × 1920 canvas, y up as designers think of
// it), drawn in hierarchy order under a Canvas. A widget's object's local scale (x, y) and
// rotation about z apply to it and its children, so dialogs can grow in with a scale tween.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/ui/rect.h"

struct ImDrawList;

namespace Engine {

class Canvas;
class UiSystem;

/// What a widget's Draw gets: the list to append to and the pixel geometry of this frame.
struct UiDrawContext {
  ImDrawList* list = nullptr;
  UiSystem* ui = nullptr;
  Rect rect;          ///< the widget's rectangle before its scale and rotation, pixels
  float scale = 1;    ///< pixels per reference unit
  double time = 0;    ///< seconds since the world started (caret blink)
};

struct PointerEvent {
  glm::vec2 position{0};  ///< window pixels, origin top-left
  glm::vec2 delta{0};     ///< since the previous event of this press, pixels
  glm::vec2 pressPosition{0};
};

/// Receives the pointer events of the widget it sits on (or of a child widget without a
/// handler of its own). Implemented by buttons, toggles, fields and the joystick.
class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) {}
  virtual void OnDrag(const PointerEvent& e) {}
  virtual void OnPointerUp(const PointerEvent& e) {}
  /// Up on the same widget the press went down on.
  virtual void OnPointerClick(const PointerEvent& e) {}
};

class Widget : public Component {
 public:
  // Rect-transform fields, reference units. Anchors and pivot are fractions of the parent
  // rectangle and of this one, (0, 0) = bottom left, (1, 1) = top right.
  glm::vec2 AnchorMin{0.5f};
  glm::vec2 AnchorMax{0.5f};
  glm::vec2 Pivot{0.5f};
  glm::vec2 AnchoredPosition{0.0f};  ///< pivot offset from the anchor reference point, y up
  glm::vec2 SizeDelta{100.0f};       ///< size beyond the anchors' span
  bool RaycastTarget = true;         ///< takes part in hit testing (blocks what is behind)
  /// World labels keep out of its screen rectangle while it shows (the HUD's panels).
  bool KeepsWorldLabelsClear = false;

  /// Pressed or disabled look, set by a selectable on the same object.
  glm::vec4 StateTint{1.0f};
  float StateScale = 1.0f;

  // Placement helpers.
  Widget& SetAnchors(glm::vec2 min, glm::vec2 max) { AnchorMin = min; AnchorMax = max; return *this; }
  /// Fixed-size widget anchored at one point of its parent (pivot at the same point).
  Widget& Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
  /// Fills the parent, inset by left, right, bottom and top margins.
  Widget& Stretch(float left = 0, float right = 0, float bottom = 0, float top = 0);

  /// Rectangle before this widget's own scale and rotation (its children lay out in it).
  Rect LayoutRect() const;
  /// Bounds on screen after every scale and rotation of the widget and its ancestors.
  Rect ScreenRect() const;
  /// Pixel to reference-unit factor of the widget's canvas.
  float CanvasScale() const;
  bool ContainsScreenPoint(glm::vec2 px) const;
  Canvas* GetCanvas() const;
  /// Reference-unit size of the resolved rectangle.
  glm::vec2 Size() const { return LayoutRect().Size() / CanvasScale(); }

 protected:
  friend class UiSystem;
  /// Appends this widget's shapes in ctx.rect; the system applies transform and alpha.
  virtual void Draw(UiDrawContext& ctx) {}
  /// Point in the untransformed rectangle; shapes may refine it (circles).
  virtual bool HitLocal(glm::vec2 p, const Rect& r) const { return r.Contains(p); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// Parent rectangle, parent-to-screen map; false when no canvas is above.
  bool Resolve(Rect& rect, Affine2& toScreen) const;
  Affine2 OwnTransform(const Rect& rect) const;
};

}  // namespace Engine
