/*
 * Moves the player from stick input. InputDrag only stores a direction and a magnitude;
 * MoveRoutine applies them once per frame through MoveStep, which sets speed, position, facing,
 * animation and reported velocity. The routine starts in Initialize, and OnEnable starts it again
 * after a disable.
 */
#include "arcade/player_mover.h"

#include <algorithm>
#include <cmath>

#include "arcade/engine_links.h"
#include "arcade/math_parabola.h"
#include "arcade/player_animation.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

#include "framework/input_system.h"

namespace IdleArcadeFramework::Player {

void PlayerMover::Initialize() {
  if (auto* scene = GameFramework::GameSystems::SceneServices())
    if (auto* input = scene->Resolve<GameFramework::InputSystem>()) ConnectInput(input->OnInput);
  BindToBalance();
  // Set even when StartMoving finds the component disabled, so that OnEnable can start the walk
  // later.
  _initialized = true;
  StartMoving();
}

void PlayerMover::ConnectInput(Engine::Signal<glm::vec2>& onInput) {
  if (_input && !_inputLife.expired()) _input->RemoveKey(this);
  _input = &onInput;
  _inputLife = onInput.Life();
  onInput.Add([this](glm::vec2 v) { InputDrag(v); }, this);
}

void PlayerMover::OnEnable() {
  // Routines stop with a disable; an initialised mover walks again when re-enabled.
  if (_initialized) StartMoving();
}

void PlayerMover::OnDestroy() {
  // The input system may go first when the level is torn down.
  if (_input && !_inputLife.expired()) _input->RemoveKey(this);
  _input = nullptr;
}

void PlayerMover::StartMoving() {
  if (IsRoutineRunning(_moveRoutine) || !IsActiveAndEnabled()) return;
  _moveRoutine = StartRoutine(MoveRoutine());
}

Engine::Task PlayerMover::MoveRoutine() {
  while (true) {
    MoveStep(Engine::Time::Delta());
    co_await Engine::NextFrame();
  }
}

void PlayerMover::InputDrag(glm::vec2 v) {
  const float m = glm::length(v);
  _inputMagnitude = m;
  // The negated comparison also rejects NaN, and the last test guards the division below when the
  // dead zone is 0.
  if (!(m >= _inputDeadZone) || !std::isfinite(m) || m <= 0.0f) {
    _curMoveDirection = glm::vec3(0.0f);
    _inputMagnitude = 0.0f;
    return;
  }
  // Stick (0.3, 0.4) has magnitude 0.5 and gives direction (0.6, 0, 0.8).
  _curMoveDirection = glm::vec3(v.x / m, 0.0f, v.y / m);
}

bool PlayerMover::IsHaveBarrier() const {
  if (_layerSencitiveForPlayer == 0) return false;
  const Engine::Transform& from = _forwardScanPoint ? *_forwardScanPoint : GetTransform();
  return EngineLinks::SolidHitAhead(from.Position(), _curMoveDirection, _forwardScanDistance, _layerSencitiveForPlayer);
}

void PlayerMover::MoveStep(float dt) {
  if (_inputMagnitude == 0.0f || IsHaveBarrier()) {
    _curSpeed = 0.0f;
  } else {
    // With top speed 5, acceleration 8, full stick and dt 0.02 the factor is 0.16, so the speed
    // goes 0, 0.8, 1.472. The clamp keeps a long frame from overshooting the goal.
    _curSpeed = _curSpeed + (_moveSpeed * _inputMagnitude - _curSpeed) * std::clamp(dt * _moveAcceleration, 0.0f, 1.0f);
  }
  Engine::Transform& t = GetTransform();
  const float s = glm::length(_curMoveDirection * _curSpeed * dt);
  // Walks along the facing, not the stick, and does so before the turn below, so each step uses
  // the facing from before its own turn.
  if (s > 0.0f) t.SetPosition(t.Position() + t.Forward() * s);
  if (_inputMagnitude > 0.0f) {
    const glm::quat look = glm::angleAxis(std::atan2(_curMoveDirection.x, _curMoveDirection.z), glm::vec3(0, 1, 0));
    t.SetRotation(MathParabola::Nlerp(t.Rotation(), look, std::clamp(dt * _angulagSpeed, 0.0f, 1.0f)));
  }
  if (_animation) _animation->SetMoveSpeed(_moveSpeed > 0.0f ? _curSpeed / _moveSpeed : 0.0f);
  _velocity = _curMoveDirection * _curSpeed;
}

}  // namespace IdleArcadeFramework::Player
