#pragma once
// The pilot's finger on the screen: one thumb held on the joystick and pushed the way to go,
// and taps (down one frame, up the next) on HUD buttons. Every effect of the autopilot on the
// game goes through here, as injected pointer input.
#include <glm/glm.hpp>

namespace Engine {
class World;
class Joystick;
class Button;
}  // namespace Engine

namespace Autopilot {

class Thumb {
 public:
  explicit Thumb(Engine::World& world) : _world(world) {}

  /// Holds the joystick (the thumb goes down at `thumbY` of the screen height the first time)
  /// and pushes it toward `worldDirection` on the floor, by `deflection` of its radius, as
  /// seen by the main camera from `at`.
  void Push(Engine::Joystick& stick, glm::vec3 at, glm::vec3 worldDirection, float deflection, float thumbY);
  /// Lifts the thumb off the joystick.
  void Release();
  bool Down() const { return _down; }
  /// A new scene: nothing is held any more (its input starts with no finger on the screen).
  void Forget() { _down = false; }

  /// Puts a finger down on `at`; it comes up on the next frame's FinishTap.
  void Tap(glm::vec2 at);
  /// Taps the centre of `button`'s widget; false when it has none.
  bool TapButton(Engine::Button* button);
  /// True while a tap is being finished this frame (the finger comes up): nothing else then.
  bool FinishTap();

 private:
  glm::vec2 ScreenDirection(glm::vec3 at, glm::vec3 worldDirection) const;

  Engine::World& _world;
  bool _down = false;
  glm::vec2 _at{0.0f};
  int _tapFrames = 0;
  glm::vec2 _tapAt{0.0f};
};

}  // namespace Autopilot
