#pragma once
#include "platform/core/component.h"

namespace GameFramework {

/// The level's player: initialises the IInitializableComponent components of its own object.
class InitializablePlayer : public Engine::Component {
 public:
  /// Calls Initialize() on each IInitializableComponent of this object, in component order.
  virtual void Initialize();
};

class Player : public InitializablePlayer {};

}  // namespace GameFramework
