#pragma once
// The worker's sensor for hire buttons: standing still on one opens the hire dialog with the
// button's helper, its price and hire time.
#include "arcade/ground_button.h"
#include "arcade/player_dialog_sensor.h"
#include "helpers/helper_hire_models.h"
#include "helpers/npc_helper.h"
#include "helpers/npc_hire_button.h"

class PlayerHireHelperSensor : public IdleArcadeFramework::PlayerDialogSensor<NPCHireButton, IHireDialogOpener>,
                               public IdleArcadeFramework::IGroundButtonSensitive<NPCHireButtonController> {
 public:
  void EnterObstacle(NPCHireButton* button) override { _sensorFilter->Enter(button); }
  void ExitObstacle(NPCHireButton* button) override { _sensorFilter->Exit(button); }
  void OpenUpgradeDialog(NPCHireButton* button) override {
    if (!_uiPresenter || !button || !button->Controller()) return;
    NPCHelper* helper = button->Controller()->Helper();
    if (!helper) return;
    HelperHirePresenterModel model;
    model.NpcHelper = helper;
    model.HelperDuration = helper->HireDuration();
    model.HelperHirePrice = helper->Price();
    _uiPresenter->OpenHireDialog(model);
  }
};
