/*
 * Measures how far the vehicle moved since the last frame and turns the wheels by the matching
 * angle.
 */
#include "factory/wheels_rotator.h"

#include <glm/gtc/constants.hpp>

#include "platform/core/game_object.h"

void WheelsRotator::Awake() {
  // At 0.84 m the circumference is about 2.64 m, so one metre gives about 136 degrees; a diameter
  // of zero or less leaves the wheels still.
  _rotationFactor = _wheelDiameter > 0.0f ? 360.0f / (_wheelDiameter * glm::pi<float>()) : 0.0f;
}

// A pooled vehicle reappears somewhere else: its first frame there is no travel.
void WheelsRotator::OnEnable() { _lastPosition = GetTransform().Position(); }

void WheelsRotator::Update() {
  const glm::vec3 position = GetTransform().Position();
  const float degrees = glm::length(_lastPosition - position) * _rotationFactor;
  if (degrees != 0.0f) {
    const glm::quat turn = glm::angleAxis(glm::radians(-degrees), glm::vec3(0, 0, 1));
    for (Engine::GameObject* wheel : _wheels) {
      if (!wheel) continue;
      Engine::Transform& t = wheel->GetTransform();
      t.SetLocalRotation(t.LocalRotation() * turn);
    }
  }
  _lastPosition = position;
}
