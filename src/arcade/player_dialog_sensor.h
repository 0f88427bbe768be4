#pragma once
// Opens a dialog when the player stops on a button (upgrades, hiring).
//
// The dialogs belong to the HUD, which sits above every play layer and is never named here.
// A subclass names the HUD presenter by an interface of its own layer, `Presenter` (what its
// dialog needs: the upgrade panels, the hire offer); the HUD presenter implements it and
// registers itself under that interface in the scene registry, where Initialize finds it.
#include <memory>

#include "arcade/touch_sensor_filter.h"
#include "framework/game_systems.h"
#include "framework/initializable_component.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

/// T is the button class the sensor reacts to; Presenter is the interface the dialog is
/// opened through. The touch opens the dialog once the player stands still on the button
/// (OnEnter of the filter); leaving the button does not close it, the dialog's own close does.
template <class T, class Presenter>
class PlayerDialogSensor : public Engine::Component, public GameFramework::IInitializableComponent, public ITouchSensorModel {
 public:
  // ITouchSensorModel
  Engine::Component* Host() override { return this; }
  GameFramework::IVelocitySensor* VelocitySensor() const override { return _velocitySensor; }
  float ActivationTimeout() const override { return 0.1f; }
  float RestartTimeout() const override { return 0.3f; }

  /// Finds the presenter in the scene registry (none: touches open nothing).
  void Initialize() override {
    if (auto* scene = GameFramework::GameSystems::SceneServices()) _uiPresenter = scene->template Resolve<Presenter>();
  }

  /// Opens the subclass's dialog for `button` through `_uiPresenter`.
  virtual void OpenUpgradeDialog(T* button) = 0;
  void FilteredEnter(T* button) { OpenUpgradeDialog(button); }

  TouchSensorFilter<T>* SensorFilter() { return _sensorFilter.get(); }
  Presenter* UIPresenter() const { return _uiPresenter; }

 protected:
  void Awake() override {
    _velocitySensor = GetGameObject()->template GetComponent<GameFramework::IVelocitySensor>();
    _sensorFilter = std::make_unique<TouchSensorFilter<T>>(this);
    _sensorFilter->OnEnter.Add([this](T* b) { FilteredEnter(b); }, this);
  }

  Presenter* _uiPresenter = nullptr;
  std::unique_ptr<TouchSensorFilter<T>> _sensorFilter;

 private:
  GameFramework::IVelocitySensor* _velocitySensor = nullptr;
};

}  // namespace IdleArcadeFramework
