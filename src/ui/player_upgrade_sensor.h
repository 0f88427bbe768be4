#pragma once
// The worker's sensor for upgrade ground buttons: standing still on one opens the upgrade
// dialog with the worker's list and the button's line list; walking off leaves it open.
#include "arcade/ground_button.h"
#include "arcade/player_dialog_sensor.h"
#include "balance/upgrade_ground_button_controller.h"
#include "ui/game_ui_presenter.h"

namespace GameUI {

using UpgradeGroundButton = IdleArcadeFramework::GroundButton<Gameplay::Balance::UpgradeGroundButtonController>;

class PlayerUpgradeSensor : public IdleArcadeFramework::PlayerDialogSensor<UpgradeGroundButton, GameUIPresenter>,
                            public IdleArcadeFramework::IGroundButtonSensitive<Gameplay::Balance::UpgradeGroundButtonController> {
 public:
  void EnterObstacle(UpgradeGroundButton* button) override { _sensorFilter->Enter(button); }
  void ExitObstacle(UpgradeGroundButton* button) override { _sensorFilter->Exit(button); }
  void OpenUpgradeDialog(UpgradeGroundButton* button) override {
    if (!_uiPresenter || !button || !button->Controller()) return;
    const auto* c = button->Controller();
    _uiPresenter->OpenUpgradeDialog({c->PlayerUpgradeListModel(), c->UpgradeListModel()});
  }
};

}  // namespace GameUI
