#pragma once

namespace GameFramework {

/// A component of the player initialised at level start (movement, dialog sensors, save zone).
class IInitializableComponent {
 public:
  virtual ~IInitializableComponent() = default;
  virtual void Initialize() = 0;
};

}  // namespace GameFramework
