#pragma once
// Text drawn at the projected screen position of its object (plus an offset), under the HUD:
// counters over bunkers, prices on ground buttons. Optionally with a fill ring around the point
// (a ground button's payment progress).
//
// A label is drawn whole or not at all: its box (text and ring) is centred on the projected
// point, then moved inside the screen's edges and out of the HUD's panels (UiSystem::
// LabelKeepOuts), each by at most half the box. A label whose point lies further out than that
// (its object is off the screen or under a panel) is hidden, as is one behind the camera.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/ui/rect.h"

struct ImDrawList;

namespace Engine {

class WorldLabel : public Component {
 public:
  glm::vec3 Offset{0.0f, 1.0f, 0.0f};  ///< world units above the object
  float FontSize = 56.0f;               ///< reference units
  glm::vec4 Color{1.0f};
  glm::vec4 OutlineColor{0.08f, 0.1f, 0.16f, 1.0f};
  float OutlineWidth = 5.0f;            ///< reference units
  bool ShowRing = false;
  float RingFill = 0.0f;                ///< 0..1, clockwise from the top
  float RingRadius = 70.0f;             ///< reference units
  float RingThickness = 14.0f;          ///< reference units
  glm::vec4 RingColor{0.35f, 0.85f, 0.4f, 1.0f};
  glm::vec4 RingBackColor{0.0f, 0.0f, 0.0f, 0.3f};

  void SetText(std::string_view s) { if (_text != s) _text.assign(s); }
  const std::string& GetText() const { return _text; }

  /// The projected point of the object; false when behind the camera.
  bool ScreenPosition(glm::vec2& px) const;
  /// The box the label is drawn in this frame (pixels, text and ring), after the moves that
  /// keep it whole and clear of the HUD; false when it is not drawn.
  bool Placement(Rect& box) const;
  void Draw(ImDrawList* list, float scale) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// Box size in pixels at `scale` pixels per reference unit.
  glm::vec2 BoxSize(float scale) const;
  std::string _text;
};

}  // namespace Engine
