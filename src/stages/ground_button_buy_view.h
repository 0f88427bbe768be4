#pragma once
// The ground look of a buy button: an interactable and a non-interactable look, each with its
// price label, and hold rings that fill while the player waits on it. A touch or exit reaches
// the payment only while its controller is interactable.
#include <vector>

#include "arcade/ground_button.h"
#include "arcade/player_ground_buttons_sensor.h"

namespace Engine {
class GameObject;
class WorldLabel;
}  // namespace Engine

class GroundButtonBuyController;

class GroundButtonBuyView : public IdleArcadeFramework::GroundButton<IdleArcadeFramework::IBuyButtonController> {
 public:
  Engine::GameObject* _interactableParent = nullptr;     ///< shown while interactable
  Engine::GameObject* _notInteractableParent = nullptr;  ///< shown otherwise
  Engine::WorldLabel* _priceView = nullptr;
  Engine::WorldLabel* _notInteractablepriceView = nullptr;
  std::vector<Engine::WorldLabel*> _activationProgress;  ///< labels whose rings show the hold delay
  GroundButtonBuyController* _buyController = nullptr;   ///< the same object's controller

  Engine::GameObject* InteractableParent() const { return _interactableParent; }
  Engine::GameObject* NotInteractableParent() const { return _notInteractableParent; }
  Engine::WorldLabel* PriceView() const { return _priceView; }
  Engine::WorldLabel* NotInteractablePriceView() const { return _notInteractablepriceView; }
  const std::vector<Engine::WorldLabel*>& ActivationProgress() const { return _activationProgress; }

  void ObstacleTouch(Sensitive* actor) override;
  void ObstacleExit(Sensitive* actor) override;

 private:
  bool Interactable() const;
};
