/*
 * Feeds a character's measured speed to its animator every frame and switches its jump and riding
 * poses. Without an animator the calls leave the poses alone.
 */
#include "clients/game_npc_animations.h"

#include "framework/velocity_sensor.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"

void GameNPCAnimations::Awake() {
  if (!_animator) _animator = GetComponentInChildren<Engine::Animator>(true);
  _velocitySensor = GetComponent<GameFramework::IVelocitySensor>();
}

void GameNPCAnimations::OnDisable() { ++_cancellation; }

// Taking a new number retires the old loop: if loop 4 is running, the new one gets 5, and loop 4
// ends at its next check.
void GameNPCAnimations::Move() { StartRoutine(SpeedLoop(++_cancellation)); }

Engine::Task GameNPCAnimations::SpeedLoop(std::uint32_t loop) {
  static constexpr int kMove = Engine::Animator::StringToHash(moveTag);  // every frame of a walk: hashed once
  while (_cancellation == loop) {
    // At 3 m/s with the default factor of 0.25 the animator gets 0.75.
    if (_animator && _velocitySensor) _animator->SetFloat(kMove, _velocitySensor->Speed() * _speedAnimationFactor);
    co_await Engine::NextFrame();
  }
}

void GameNPCAnimations::Jump() {
  if (_animator) _animator->SetTrigger(jumpTag);
}

void GameNPCAnimations::RideBicycle() {
  if (_animator) _animator->SetBool(rideBicycleTag, true);
}

void GameNPCAnimations::DriveMotorcycle() {
  if (_animator) _animator->SetBool(driveMotorcycleTag, true);
}

void GameNPCAnimations::ResetRide() {
  if (!_animator) return;
  _animator->SetBool(rideBicycleTag, false);
  _animator->SetBool(driveMotorcycleTag, false);
}
