/*
 * Sends the animation the actual speed as a share of `_speed`, scaled: 0.7 at full pace by
 * default.
 */
#include "helpers/npc_helper_movement.h"

#include <glm/geometric.hpp>

#include "helpers/npc_helper_animation.h"

void NPCHelperMovement::Update() {
  if (!_animation) return;
  const float ratio = _speed > 0.0f ? glm::length(Velocity()) / _speed : 0.0f;
  _animation->SetMoveSpeed(_animationSpeedFactor * ratio);
}
