#pragma once
// Drives the character's animation controller from the walking speed and the stack's state.
#include "arcade/actor_items_loader.h"
#include "platform/core/component.h"

namespace Engine {
class Animator;
}

namespace IdleArcadeFramework::Player {

class PlayerAnimation : public Engine::Component {
 public:
  static constexpr const char* SpeedTag = "SpeedRatio";
  static constexpr const char* LoadedTag = "Loaded";

  Engine::Animator* _animator = nullptr;  ///< the character's controller
  float _speedAnimationFactor = 0.5f;

  void PlayerLoaded();
  void PlayerUnloaded();
  /// Sends clamp(factor × speed, 0, 1) as "SpeedRatio" when it changed.
  void SetMoveSpeed(float speed);
  float LastSpeed() const { return _lastSpeed; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  ILoadedStateEvents* _loadedStateEvents = nullptr;
  float _lastSpeed = 0.0f;
};

}  // namespace IdleArcadeFramework::Player
