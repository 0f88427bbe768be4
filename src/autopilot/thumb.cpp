/*
 * Turns a direction on the floor into injected pointer events: one held press that steers the
 * joystick, and short taps on buttons. Push presses once and then only moves, until Release lifts
 * the finger or the state is forgotten. A tap spans two calls, Tap for the press and FinishTap for
 * the lift, so FinishTap has to be called on a later frame or the finger stays down.
 */
#include "autopilot/thumb.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace Autopilot {

glm::vec2 Thumb::ScreenDirection(glm::vec3 at, glm::vec3 worldDir) const {
  // Ask the camera which way a step on the floor looks on screen, so the thumb pushes the way
  // the worker should go whatever the camera's angle; without a camera, up the screen is +z.
  if (Engine::Camera* cam = Engine::Camera::Main()) {
    bool frontA = false, frontB = false;
    const glm::vec2 a = cam->WorldToScreenPoint(at, &frontA);
    const glm::vec2 b = cam->WorldToScreenPoint(at + worldDir, &frontB);
    const glm::vec2 d = b - a;
    if (frontA && frontB && glm::length(d) > 1e-3f) return glm::normalize(d);
  }
  // Screen y grows downward, hence the minus: a step of (0, 0, 1) becomes (0, -1), straight up. A
  // step with no floor part has no length to normalize.
  return glm::normalize(glm::vec2(worldDir.x, -worldDir.z));
}

void Thumb::Push(Engine::Joystick& stick, glm::vec3 at, glm::vec3 worldDirection, float deflection, float thumbY) {
  auto& input = _world.Module<Engine::Input>();
  const glm::ivec2 screen = _world.Module<Engine::UiSystem>().ScreenSize();
  if (!_down) {
    _at = glm::vec2(screen.x * 0.5f, screen.y * thumbY);
    input.InjectPointerDown(_at);
    _down = true;
  }
  const float radius = stick.Radius * stick.CanvasScale();
  // Measured from the fixed press point, so repeated pushes replace each other instead of adding
  // up.
  input.InjectPointerMove(_at + ScreenDirection(at, glm::normalize(worldDirection)) * radius * deflection);
}

void Thumb::Release() {
  if (!_down) return;
  _world.Module<Engine::Input>().InjectPointerUp(_at);
  _down = false;
}

void Thumb::Tap(glm::vec2 at) {
  _tapAt = at;
  _world.Module<Engine::Input>().InjectPointerDown(_tapAt);
  _tapFrames = 1;
}

bool Thumb::TapButton(Engine::Button* button) {
  Engine::Widget* widget = button ? button->GetGameObject()->GetComponent<Engine::Widget>() : nullptr;
  if (!widget) return false;
  Tap(widget->ScreenRect().Center());
  return true;
}

bool Thumb::FinishTap() {
  if (_tapFrames <= 0) return false;
  // The count goes from 1 to 0 here, so the next call returns false.
  if (--_tapFrames == 0) _world.Module<Engine::Input>().InjectPointerUp(_tapAt);
  return true;
}

}  // namespace Autopilot
