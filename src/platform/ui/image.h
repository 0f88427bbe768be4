#pragma once
// A coloured shape: the procedural sprite set of the HUD (panels, circles, rings, icons) or
// a GL texture, with optional soft shadow and a fill amount for bars and timer rings.
#include <cstdint>

#include "platform/ui/widget.h"

namespace Engine {

enum class Sprite : std::uint8_t {
  Rectangle, RoundedRectangle, Circle, Ring,
  Coin, Arrow, HandPointer, Wrench, Lock, Plus, Cross,
  Bicycle, Motorcycle, Car,  ///< side views facing right, in Color with darker wheels
  Texture,  ///< draws `Texture` over the rectangle
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Widget {
 public:
  Sprite Shape = Sprite::Rectangle;
  glm::vec4 Color{1.0f};
  float CornerRadius = 24.0f;    ///< rounded rectangle corners, reference units
  float RingThickness = 16.0f;   ///< ring width, reference units
  FillMethod Fill = FillMethod::None;
  float FillAmount = 1.0f;       ///< 0..1; horizontal fills from the left, vertical from the bottom, radial clockwise from the top
  bool Shadow = false;           ///< soft drop shadow below the shape
  glm::vec2 ShadowOffset{0.0f, -10.0f};  ///< reference units, y up
  float ShadowSoftness = 18.0f;  ///< reference units
  glm::vec4 ShadowColor{0.0f, 0.0f, 0.0f, 0.28f};
  std::intptr_t Texture = 0;     ///< GL texture name for Sprite::Texture

  Image& SetColor(glm::vec4 c) { Color = c; return *this; }
  Image& SetShape(Sprite s) { Shape = s; return *this; }
  Image& SetFillAmount(float f);

 protected:
  void Draw(UiDrawContext& ctx) override;
  bool HitLocal(glm::vec2 p, const Rect& r) const override;
};

}  // namespace Engine
