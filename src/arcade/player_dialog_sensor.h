#pragma once
// Opens a dialog when the player stops on a button (upgrades, hiring).
#include "arcade/touch_sensor_filter.h"
#include "framework/game_systems.h"
#include "framework/initializable_component.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

class GameUIPresenter;

namespace IdleArcadeFramework {

/// T is the button class the sensor reacts to.
template <class T>
class PlayerDialogSensor : public Engine::Component, public GameFramework::IInitializableComponent, public ITouchSensorModel {
 public:
  // ITouchSensorModel
  Engine::Component* Host() override { return this; }
  GameFramework::IVelocitySensor* VelocitySensor() const override { return _velocitySensor; }
  float ActivationTimeout() const override { return 0.1f; }
  float RestartTimeout() const override { return 0.3f; }

  void Initialize() override {
    if (auto* scene = GameFramework::GameSystems::SceneServices()) _uiPresenter = scene->Resolve<GameUIPresenter>();
  }

  virtual void OpenUpgradeDialog(T* button) = 0;
  void FilteredEnter(T* button) { OpenUpgradeDialog(button); }

  TouchSensorFilter<T>* SensorFilter() { return _sensorFilter.get(); }

 protected:
  void Awake() override {
    _velocitySensor = GetGameObject()->template GetComponent<GameFramework::IVelocitySensor>();
    _sensorFilter = std::make_unique<TouchSensorFilter<T>>(this);
    _sensorFilter->OnEnter.Add([this](T* b) { FilteredEnter(b); }, this);
  }

  GameUIPresenter* _uiPresenter = nullptr;
  std::unique_ptr<TouchSensorFilter<T>> _sensorFilter;

 private:
  GameFramework::IVelocitySensor* _velocitySensor = nullptr;
};

}  // namespace IdleArcadeFramework
