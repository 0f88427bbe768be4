#pragma once
// Builder of a line's ground buy button: the button object at its place with its view (the two
// looks with their price labels and the hold ring), its controller, the grow-in and the pulse.
// Content adds the pad's model (as `buttonImage`) and its trigger volume.
#include <cstdint>

#include <glm/glm.hpp>

#include "lines/game_buy_buttons.h"

namespace Engine {
class Transform;
}
class GroundButtonBuyController;

struct GroundBuyButtonDef {
  GameBuyButtons tag = GameBuyButtons::BicycleLine;
  std::int32_t startPrice = -1;             ///< coins for the line (from the balance); -1: not set
  glm::vec3 position{0.0f};                 ///< world metres, on the floor
  float triggerDistance = 1.3f;             ///< leave radius, metres [Limit: > 0]
  bool interactable = true;
  Engine::Transform* buttonImage = nullptr; ///< the pad's model, pressed and pulsed (null: the button object)
  glm::vec3 labelOffset{0.0f, 0.4f, 0.0f};  ///< price label above the pad, metres
  float labelSize = 60.0f;                  ///< reference units; legible at 540 × 960
  float ringRadius = 84.0f;                 ///< hold ring, reference units
  float pulseStartDelay = 0.2f;             ///< seconds after the grow-in
};

/// The button is built active; the buy buttons' controller hides it until it is due.
GroundButtonBuyController* BuildGroundBuyButton(Engine::Transform* parent, const GroundBuyButtonDef& def = {});
