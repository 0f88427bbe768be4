#pragma once
// A client's animations: walking speed into "SpeedRatio", the jump onto a vehicle, and the
// riding poses.
#include "platform/core/component.h"
#include <cstdint>

#include "platform/tasks/task.h"

namespace Engine {
class Animator;
}
namespace GameFramework {
class IVelocitySensor;
}

class GameNPCAnimations : public Engine::Component {
 public:
  static constexpr const char* moveTag = "SpeedRatio";              ///< float
  static constexpr const char* jumpTag = "Jumping";                 ///< trigger
  static constexpr const char* rideBicycleTag = "RideBicycle";      ///< bool
  static constexpr const char* driveMotorcycleTag = "DriveMotorcycle";  ///< bool

  float _speedAnimationFactor = 0.25f;   ///< "SpeedRatio" per metre per second of walking
  Engine::Animator* _animator = nullptr;  ///< the character's animations; found on the object when unset

  /// Starts the speed loop (replacing a running one).
  void Move();
  void Jump();
  void RideBicycle();
  void DriveMotorcycle();
  /// Off the vehicle: both riding poses cleared (a client back from its ride walks again).
  void ResetRide();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  Engine::Task SpeedLoop(std::uint32_t loop);

  GameFramework::IVelocitySensor* _velocitySensor = nullptr;
  /// Stops the speed loop: every loop runs while this holds its number; a new Move or a disable
  /// moves it on (a counter, so starting a loop allocates nothing).
  std::uint32_t _cancellation = 0;
};
