#pragma once
// Pays for a line: standing still on a buy button fills its ring for the hold delay, then money
// flows into the button in instalments until paid, spent, or the player walks away.
#include <cstdint>
#include <memory>

#include "arcade/ground_button.h"
#include "arcade/touch_sensor_filter.h"

namespace GameFramework {
class IGameCoins;
}

namespace IdleArcadeFramework {

/// What a line's buy button offers to the payment.
class IBuyButtonController {
 public:
  virtual ~IBuyButtonController() = default;
  /// The amount still to be paid.
  virtual std::int32_t Price() const = 0;
  /// Stores, shows and persists the lowered amount; at 0 or below it completes the purchase.
  virtual void SetPrice(std::int32_t price) = 0;
  /// The hold ring, 0 to 1.
  virtual void SetProgress(float progress) = 0;
};

/// The flying-coin effect of a payment.
class IMoneyPaymentFX {
 public:
  virtual ~IMoneyPaymentFX() = default;
  virtual void Pay(Engine::GameObject* target) = 0;
};

}  // namespace IdleArcadeFramework

namespace IdleArcadeFramework::Player {

class PlayerGroundButtonsSensor : public Engine::Component,
                                  public IGroundButtonSensitive<IBuyButtonController>,
                                  public ITouchSensorModel {
 public:
  using BuyButton = GroundButton<IBuyButtonController>;

  float _payPeriod = 0.3f;              ///< seconds between instalments
  float _payStepsCount = 10.0f;         ///< instalments the payable amount is divided into
  IMoneyPaymentFX* _payFX = nullptr;    ///< optional

  // ITouchSensorModel
  Engine::Component* Host() override { return this; }
  GameFramework::IVelocitySensor* VelocitySensor() const override { return _velocitySensor; }
  float ActivationTimeout() const override { return 0.5f; }
  float RestartTimeout() const override { return 0.3f; }

  void EnterObstacle(BuyButton* button) override;
  void ExitObstacle(BuyButton* button) override;
  void ActionDelayProgressUpdate(BuyButton* button, float progress);
  void FilteredEnter(BuyButton* button);
  void FilteredExit(BuyButton* button);

  void SetPlayerData(GameFramework::IGameCoins* coins) { _playerData = coins; }
  bool IsPaying() const { return IsRoutineRunning(_payMoneyRoutine); }
  TouchSensorFilter<BuyButton>* SensorFilter() const { return _sensorFilter.get(); }

 protected:
  void Awake() override;
  void Start() override;
  Engine::Task PayMoneyRoutine(Engine::ObjectRef<BuyButton> button);

 private:
  GameFramework::IVelocitySensor* _velocitySensor = nullptr;
  std::unique_ptr<TouchSensorFilter<BuyButton>> _sensorFilter;
  Engine::RoutineHandle _payMoneyRoutine;
  GameFramework::IGameCoins* _playerData = nullptr;  ///< the player record's coins
};

}  // namespace IdleArcadeFramework::Player
