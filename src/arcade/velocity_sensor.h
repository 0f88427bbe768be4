#pragma once
// The moving actors' speed report, read by the touch filters and the camera.
#if __has_include("framework/velocity_sensor.h")
#include "framework/velocity_sensor.h"
#else
#include <glm/glm.hpp>
namespace GameFramework {
class IVelocitySensor {
 public:
  virtual ~IVelocitySensor() = default;
  virtual glm::vec3 Velocity() const = 0;  ///< world units per second
  virtual float Speed() const = 0;         ///< world units per second, >= 0
};
}  // namespace GameFramework
#endif

namespace IdleArcadeFramework {
using GameFramework::IVelocitySensor;
}
