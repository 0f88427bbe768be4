#pragma once
// The on-screen joystick as the game sees it: press, release and per-axis drag events.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace Engine { class Joystick; }

namespace GameFramework {

class IGameplayJoystickInput {
 public:
  virtual ~IGameplayJoystickInput() = default;
  virtual Engine::Signal<glm::vec2>& OnDown() = 0;
  virtual Engine::Signal<glm::vec2>& OnUp() = 0;
  virtual Engine::Signal<float>& OnHorizontalDrag() = 0;
  virtual Engine::Signal<float>& OnVerticalDrag() = 0;
  /// The stick's deflection now ((0, 0) when no finger holds it).
  virtual glm::vec2 Value() const { return glm::vec2(0.0f); }
};

/// Sits beside an Engine::Joystick and passes its events on unchanged.
class GameplayJoystick : public Engine::Component, public IGameplayJoystickInput {
 public:
  Engine::Signal<glm::vec2>& OnDown() override { return _onDown; }
  Engine::Signal<glm::vec2>& OnUp() override { return _onUp; }
  Engine::Signal<float>& OnHorizontalDrag() override { return _onHorizontalDrag; }
  Engine::Signal<float>& OnVerticalDrag() override { return _onVerticalDrag; }
  glm::vec2 Value() const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Joystick* _joystick = nullptr;
  Engine::Signal<glm::vec2> _onDown, _onUp;
  Engine::Signal<float> _onHorizontalDrag, _onVerticalDrag;
};

}  // namespace GameFramework
