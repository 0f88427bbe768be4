/*
 * Passes touches and exits on to GroundButton only while a controller is attached and
 * interactable; without a controller both are dropped.
 */
#include "stages/ground_button_buy_view.h"

#include "stages/ground_button_buy_controller.h"

bool GroundButtonBuyView::Interactable() const { return _buyController && _buyController->Interactable(); }

void GroundButtonBuyView::ObstacleTouch(Sensitive* actor) {
  if (Interactable()) GroundButton::ObstacleTouch(actor);
}

void GroundButtonBuyView::ObstacleExit(Sensitive* actor) {
  if (Interactable()) GroundButton::ObstacleExit(actor);
}
