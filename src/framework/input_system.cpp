/*
 * Merges the joystick's separate axis callbacks into one remembered vector and raises OnInput with
 * both axes when either changes. The constructor subscribes to the joystick and the destructor
 * unsubscribes if it still exists. Blockers are kept as a list of owners, so overlapping blocks
 * end only when the last one is lifted.
 */
#include "framework/input_system.h"

#include "platform/core/game_object.h"

namespace GameFramework {

InputSystem::InputSystem(Engine::Transform* parent) {
  if (!parent) return;
  // Inactive too: the HUD may still be hidden when the level builds its services.
  IGameplayJoystickInput* j = parent->GetGameObject()->GetComponentInChildren<IGameplayJoystickInput>(true);
  _joystick = j;
  if (!j) return;
  j->OnUp().Add([this](glm::vec2 p) { InputUp(p); }, this);
  j->OnHorizontalDrag().Add([this](float x) { InputHorizontalDrag(x); }, this);
  j->OnVerticalDrag().Add([this](float y) { InputVerticalDrag(y); }, this);
}

InputSystem::~InputSystem() {
  if (IGameplayJoystickInput* j = _joystick.Get()) {
    j->OnUp().RemoveKey(this);
    j->OnHorizontalDrag().RemoveKey(this);
    j->OnVerticalDrag().RemoveKey(this);
  }
}

void InputSystem::Block(const void* owner) {
  for (const void* b : _blockers)
    if (b == owner) return;
  _blockers.push_back(owner);
  if (_lastInput == glm::vec2(0.0f)) return;
  // Stored before raising, so a handler that reads LastInput() already sees the stop.
  _lastInput = glm::vec2(0.0f);
  OnInput.Invoke(glm::vec2(0.0f));
}

void InputSystem::Unblock(const void* owner) {
  for (auto it = _blockers.begin(); it != _blockers.end(); ++it)
    if (*it == owner) {
      _blockers.erase(it);
      // A thumb that stayed on the stick through the block steers again at once, without
      // waiting for it to move.
      if (_blockers.empty())
        if (IGameplayJoystickInput* j = _joystick.Get()) {
          // The remembered input is (0, 0) after a block, so a stick held at (0.5, 0) raises (0.5,
          // 0) once; the vertical call finds no change.
          const glm::vec2 held = j->Value();
          InputHorizontalDrag(held.x);
          InputVerticalDrag(held.y);
        }
      return;
    }
}

// Unlike the drags, a release is passed on while blocked and even when the input is already (0,
// 0).
void InputSystem::InputUp(glm::vec2) {
  _lastInput = glm::vec2(0.0f);
  OnInput.Invoke(glm::vec2(0.0f));
}

void InputSystem::InputHorizontalDrag(float value) {
  if (IsBlocked() || value == _lastInput.x) return;
  _lastInput.x = value;
  OnInput.Invoke(glm::vec2(value, _lastInput.y));
}

void InputSystem::InputVerticalDrag(float value) {
  if (IsBlocked() || value == _lastInput.y) return;
  _lastInput.y = value;
  OnInput.Invoke(glm::vec2(_lastInput.x, value));
}

}  // namespace GameFramework
