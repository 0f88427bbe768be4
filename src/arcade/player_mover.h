#pragma once
// Turns the joystick into a facing and a speed: accelerates toward the speed the stick asks
// for, stops dead on release or in front of a wall, and reports its velocity.
#include <memory>
#include <glm/glm.hpp>

#include "arcade/balance_link.h"
#include "framework/initializable_component.h"
#include "framework/velocity_sensor.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace IdleArcadeFramework::Player {

class PlayerAnimation;

class PlayerMover : public BalanceBoundComponent,
                    public GameFramework::IInitializableComponent,
                    public GameFramework::IVelocitySensor,
                    public IBalancePrefix {
 public:
  // Bound when the player is initialised, not when it starts.
  PlayerMover() : BalanceBoundComponent(false) { BalanceField(Gameplay::Balance::BalanceFieldNames::SpeedMovement, _moveSpeed); }

  BalanceFieldPrefix _prefix = BalanceFieldPrefix::Player;  ///< balance group of the speed
  float _moveSpeed = 5.0f;                                  ///< top speed, world units per second ("SpeedMovement")
  float _inputDeadZone = 0.2f;                              ///< stick magnitudes below count as none
  float _moveAcceleration = 8.0f;                           ///< per second, how fast the speed nears its goal
  float _angulagSpeed = 1000.0f;                            ///< turn rate factor per second
  PlayerAnimation* _animation = nullptr;                    ///< optional
  Engine::Transform* _forwardScanPoint = nullptr;           ///< origin of the wall probe; own object when unset
  float _forwardScanDistance = 0.5f;                        ///< world units
  unsigned _layerSencitiveForPlayer = 0;                    ///< layers the probe sees; 0 = none

  void Initialize() override;
  /// Connects to a stick signal directly (the level's input system does this in Initialize).
  void ConnectInput(Engine::Signal<glm::vec2>& onInput);
  void InputDrag(glm::vec2 input);
  /// One movement step of `dt` seconds (the routine runs it every frame once initialised).
  void MoveStep(float dt);
  virtual bool IsHaveBarrier() const;

  glm::vec3 Velocity() const override { return _velocity; }
  float Speed() const override { return _curSpeed; }
  BalanceFieldPrefix Prefix() const override { return _prefix; }

  bool IsInitialized() const { return _initialized; }
  const glm::vec3& MoveDirection() const { return _curMoveDirection; }
  float InputMagnitude() const { return _inputMagnitude; }

 protected:
  void OnEnable() override;
  void OnDestroy() override;
  Engine::Task MoveRoutine();

 private:
  void StartMoving();
  Engine::Signal<glm::vec2>* _input = nullptr;
  std::weak_ptr<const void> _inputLife;  ///< expires with the input signal
  glm::vec3 _curMoveDirection{0.0f};
  float _inputMagnitude = 0.0f;
  float _curSpeed = 0.0f;
  glm::vec3 _velocity{0.0f};
  bool _initialized = false;
  Engine::RoutineHandle _moveRoutine;
};

}  // namespace IdleArcadeFramework::Player
