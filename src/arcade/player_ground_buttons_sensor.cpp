/*
 * Connects the touch filter to a timed payment. Touches go into the filter, whose signals come
 * back as ring progress, as the start of the payment after the hold, or as its end. The payment is
 * a routine that moves coins from the player record into the button's price step by step, and its
 * stored handle lets an exit or a new payment stop it.
 */
#include "arcade/player_ground_buttons_sensor.h"

#include <algorithm>

#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework::Player {

void PlayerGroundButtonsSensor::Awake() {
  // Must come before the filter is built, whose constructor reads VelocitySensor() once and keeps
  // the pointer.
  _velocitySensor = GetComponent<GameFramework::IVelocitySensor>();
  _sensorFilter = std::make_unique<TouchSensorFilter<BuyButton>>(this);
  _sensorFilter->OnExit.Add([this](BuyButton* b) { FilteredExit(b); }, this);
  _sensorFilter->OnEnterAfterDelay.Add([this](BuyButton* b) { FilteredEnter(b); }, this);
  _sensorFilter->OnActionDelayProgressUpdate.Add([this](BuyButton* b, float p) { ActionDelayProgressUpdate(b, p); },
                                                 this);
}

void PlayerGroundButtonsSensor::Start() {
  if (_playerData) return;
  if (auto* services = GameFramework::GameSystems::Services()) _playerData = services->Resolve<GameFramework::PlayerData>();
}

void PlayerGroundButtonsSensor::EnterObstacle(BuyButton* button) { _sensorFilter->Enter(button); }
void PlayerGroundButtonsSensor::ExitObstacle(BuyButton* button) { _sensorFilter->Exit(button); }

void PlayerGroundButtonsSensor::ActionDelayProgressUpdate(BuyButton* button, float progress) {
  if (button && button->Controller()) button->Controller()->SetProgress(progress);
}

void PlayerGroundButtonsSensor::FilteredEnter(BuyButton* button) {
  if (!button) return;
  // One payment at a time, even if a filter restart races a running one.
  if (_payMoneyRoutine) StopRoutine(_payMoneyRoutine);
  _payMoneyRoutine = {};
  Engine::RoutineHandle h = StartRoutine(PayMoneyRoutine(button));
  // A payment that is already over when the start returns leaves no handle behind.
  if (IsRoutineRunning(h)) _payMoneyRoutine = h;
}

void PlayerGroundButtonsSensor::FilteredExit(BuyButton* button) {
  if (_payMoneyRoutine) StopRoutine(_payMoneyRoutine);
  _payMoneyRoutine = {};
  if (button && button->Controller()) button->Controller()->SetProgress(0.0f);
}

Engine::Task PlayerGroundButtonsSensor::PayMoneyRoutine(Engine::ObjectRef<BuyButton> button) {
  if (!button || !button->Controller() || !_playerData) co_return;
  IBuyButtonController* c = button->Controller();
  std::int32_t toPay = std::min<std::int32_t>(_playerData->Coins(), c->Price());
  const float steps = _payStepsCount >= 1.0f ? _payStepsCount : 1.0f;
  // 57 payable coins in 10 steps give 5 each: eleven instalments of 5, then one of 2. 7 coins give
  // 0, raised to 1 below, because a zero step would never end the loop.
  std::int32_t step = static_cast<std::int32_t>(static_cast<float>(toPay) / steps);
  if (step == 0) step = 1;
  while (toPay > 0) {
    // The button or its controller may go away during the wait, so both are looked up again.
    if (!button || !button->Controller() || !_playerData) co_return;
    c = button->Controller();
    c->SetPrice(c->Price() - step);
    _playerData->SetCoins(_playerData->Coins() - step);
    if (_payFX) _payFX->Pay(button->GetGameObject());
    toPay -= step;
    if (toPay < step) step = toPay;
    co_await Engine::WaitSeconds(_payPeriod);
  }
}

}  // namespace IdleArcadeFramework::Player
