#pragma once
// The floating on-screen joystick: hidden until a finger goes down in its area (its own
// rectangle, by default the lower 60 % of the screen) on no other widget; then the base appears
// centred at the finger and the handle follows it, clamped to the radius.
//
// Events: a press processes the touch as a drag, then raises OnDown(input). Each drag computes
// input = offset / Radius (screen up is +y), restricted to the allowed axes, zero inside the dead
// zone, at most length 1; moves the handle; raises OnHorizontalDrag(x) then OnVerticalDrag(y).
// A release raises OnUp(last input) and resets the input to zero.
// On a desktop, arrows and WASD act as a second source while no finger is down.
#include <glm/glm.hpp>

#include "platform/core/signal.h"
#include "platform/ui/widget.h"

namespace Engine {

enum class AxisOptions : unsigned char { Both, Horizontal, Vertical };

class Joystick : public Widget, public IPointerHandler {
 public:
  Joystick();

  float Radius = 180.0f;       ///< reference units from the centre to full deflection [Limit: > 0]
  float DeadZone = 0.1f;       ///< fraction of the radius read as zero [Limit: 0..1]
  AxisOptions Axes = AxisOptions::Both;
  float HandleRange = 1.0f;    ///< handle travel as a fraction of the radius
  bool KeyboardSource = true;  ///< arrows and WASD steer while no finger is down
  glm::vec4 BaseColor{1.0f, 1.0f, 1.0f, 0.35f};
  glm::vec4 HandleColor{1.0f, 1.0f, 1.0f, 0.92f};

  Signal<glm::vec2> OnDown;
  Signal<glm::vec2> OnUp;
  Signal<float> OnHorizontalDrag;
  Signal<float> OnVerticalDrag;

  glm::vec2 Value() const { return _input; }
  bool IsHeld() const { return _held; }
  bool IsVisible() const { return _held; }
  /// Base centre and handle centre in window pixels (valid while held).
  glm::vec2 CenterPx() const { return _center; }
  glm::vec2 HandlePx() const;
  /// True when a press at this point would start the joystick.
  bool InActiveArea(glm::vec2 px) const;

  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 protected:
  void Draw(UiDrawContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ProcessOffset(glm::vec2 offsetRef);
  void Release();
  glm::vec2 _input{0.0f};
  glm::vec2 _center{0.0f};
  bool _held = false;
  bool _keyboard = false;  ///< the current press comes from the keys
  glm::vec2 _lastKeys{0.0f};
};

}  // namespace Engine
