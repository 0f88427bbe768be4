/*
 * Assembles a ground buy button: one object carrying the view, controller and effects, with a
 * child object for each look. The view is added before the controller, so that the controller's
 * Awake can find it on the same object and link the two. The start price is only handed over here;
 * the remainder is loaded by the controller's Initialize.
 */
#include "stages/ground_buy_button_builder.h"

#include <string>

#include "framework/ui_motion.h"
#include "platform/core/game_object.h"
#include "platform/ui/world_label.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/ground_button_buy_view.h"

namespace {
Engine::WorldLabel* AddPriceLabel(Engine::GameObject* look, const GroundBuyButtonDef& def, glm::vec4 color) {
  auto* label = look->AddComponent<Engine::WorldLabel>();
  label->Offset = def.labelOffset;
  label->FontSize = def.labelSize;
  label->Color = color;
  label->RingRadius = def.ringRadius;
  return label;
}
}  // namespace

GroundButtonBuyController* BuildGroundBuyButton(Engine::Transform* parent, const GroundBuyButtonDef& def) {
  auto* go = Engine::GameObject::Create(std::string(GameBuyButtonsName(def.tag)) + " Buy Button", parent);
  go->GetTransform().SetPosition(def.position);  // before the trigger wakes: its sensor point
  auto* on = Engine::GameObject::Create("Interactable", &go->GetTransform());
  auto* off = Engine::GameObject::Create("NotInteractable", &go->GetTransform());

  auto* view = go->AddComponent<GroundButtonBuyView>();
  view->_triggerDistance = def.triggerDistance;
  view->_buttonImage = def.buttonImage;
  view->_interactableParent = on;
  view->_notInteractableParent = off;
  view->_priceView = AddPriceLabel(on, def, glm::vec4(1.0f));
  view->_notInteractablepriceView = AddPriceLabel(off, def, glm::vec4(0.7f, 0.7f, 0.7f, 1.0f));
  // Only the interactable look's label carries the hold ring, so StartHold, SetProgress and Break
  // leave the grey one alone.
  view->_activationProgress = {view->_priceView};

  auto* controller = go->AddComponent<GroundButtonBuyController>();
  controller->_buttonTag = def.tag;
  controller->_isInteractable = def.interactable;
  controller->SetStartPrice(def.startPrice);
  // Brings the active look in line with def.interactable; the price shown is still the default -1
  // until Initialize sets it.
  controller->UpdateView();

  go->AddComponent<GameUI::ScaleOnAppear>();
  auto* pulse = go->AddComponent<GameUI::PulseByScale>();
  pulse->_target = def.buttonImage;
  pulse->_startDelay = def.pulseStartDelay;
  return controller;
}
