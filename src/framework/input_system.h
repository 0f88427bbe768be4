#pragma once
// Turns the joystick's per-axis callbacks into one stream of two-axis values for the
// player's mover. Raises only on change; a release always reports (0, 0). While any owner
// blocks it (an open dialog), the input reads (0, 0) and drags are ignored.
#include <vector>

#include <glm/glm.hpp>

#include "framework/gameplay_joystick.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace Engine { class Transform; }

namespace GameFramework {

class InputSystem {
 public:
  /// Uses the first joystick found on `parent` or below (none: never raises anything).
  explicit InputSystem(Engine::Transform* parent);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  Engine::Signal<glm::vec2> OnInput;
  glm::vec2 LastInput() const { return _lastInput; }
  bool HasJoystick() const { return static_cast<bool>(_joystick); }

  /// Blocks the input for `owner` (once per owner): a moving input drops to (0, 0) at once.
  void Block(const void* owner);
  /// Lifts `owner`'s block; once no owner blocks, a stick still held steers again at once and
  /// drags move the worker.
  void Unblock(const void* owner);
  bool IsBlocked() const { return !_blockers.empty(); }
  /// Room for one more blocker (a dialog that will block the joystick when it first shows).
  void MakeRoomForBlocker() { _blockers.reserve(++_blockerRoom); }

  void InputUp(glm::vec2 position);
  void InputHorizontalDrag(float value);
  void InputVerticalDrag(float value);

 private:
  Engine::ObjectRef<IGameplayJoystickInput> _joystick;
  glm::vec2 _lastInput{0.0f};
  std::vector<const void*> _blockers;
  std::size_t _blockerRoom = 0;
};

}  // namespace GameFramework
