#pragma once
#include <glm/glm.hpp>

namespace GameFramework {

/// Something that moves and can say how fast: the player's mover implements it.
class IVelocitySensor {
 public:
  virtual ~IVelocitySensor() = default;
  virtual glm::vec3 Velocity() const = 0;  ///< world units per second
  virtual float Speed() const = 0;         ///< world units per second, >= 0
};

}  // namespace GameFramework
