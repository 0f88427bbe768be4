#pragma once
// The floor pad of a line's parts stock: the ground button of the stock, with a marker that
// grows while an actor stands on it.
#include "arcade/ground_button.h"
#include "arcade/items_stock.h"

class StockButton : public IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock> {
 public:
  Engine::Transform* _sensor = nullptr;  ///< scaled to show the pad is pressed; optional

  void ObstacleTouch(Sensitive* actor) override;
  void ObstacleExit(Sensitive* actor) override;
};
