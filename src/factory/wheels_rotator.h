#pragma once
// Turns a vehicle's wheels by the distance it travels, whichever way it goes.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"

namespace Engine {
class GameObject;
}

class WheelsRotator : public Engine::Component {
 public:
  float _wheelDiameter = 0.84f;                ///< metres [Limit: > 0]
  std::vector<Engine::GameObject*> _wheels;    ///< each turns about its own local z

  /// Degrees of wheel turn per metre travelled: 360 / (diameter × pi).
  float RotationFactor() const { return _rotationFactor; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  glm::vec3 _lastPosition{0.0f};
  float _rotationFactor = 0;
};
