/*
 * Forwards the signals of the joystick component on the same object to signals of its own, so
 * listeners depend only on the input interface. Awake connects the forwarding and OnDestroy takes
 * it down.
 */
#include "framework/gameplay_joystick.h"

#include "platform/core/game_object.h"
#include "platform/ui/joystick.h"

namespace GameFramework {

void GameplayJoystick::Awake() {
  _joystick = GetComponent<Engine::Joystick>();
  if (!_joystick) return;
  // The lambdas capture this object; passing it as the key as well is what lets OnDestroy remove
  // them.
  _joystick->OnDown.Add([this](glm::vec2 v) { _onDown.Invoke(v); }, this);
  _joystick->OnUp.Add([this](glm::vec2 v) { _onUp.Invoke(v); }, this);
  _joystick->OnHorizontalDrag.Add([this](float x) { _onHorizontalDrag.Invoke(x); }, this);
  _joystick->OnVerticalDrag.Add([this](float y) { _onVerticalDrag.Invoke(y); }, this);
}

glm::vec2 GameplayJoystick::Value() const { return _joystick ? _joystick->Value() : glm::vec2(0.0f); }

void GameplayJoystick::OnDestroy() {
  if (!_joystick) return;
  _joystick->OnDown.RemoveKey(this);
  _joystick->OnUp.RemoveKey(this);
  _joystick->OnHorizontalDrag.RemoveKey(this);
  _joystick->OnVerticalDrag.RemoveKey(this);
  _joystick = nullptr;
}

}  // namespace GameFramework
