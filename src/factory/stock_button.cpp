/*
 * Adds to the ground button's own handling a marker that grows by a fifth on touch and returns to
 * unit scale on exit.
 */
#include "factory/stock_button.h"

#include "platform/core/transform.h"

void StockButton::ObstacleTouch(Sensitive* actor) {
  GroundButton::ObstacleTouch(actor);
  if (_sensor) _sensor->SetLocalScale(_sensor->LocalScale() * 1.2f);
}

void StockButton::ObstacleExit(Sensitive* actor) {
  GroundButton::ObstacleExit(actor);
  if (_sensor) _sensor->SetLocalScale(glm::vec3(1.0f));
}
