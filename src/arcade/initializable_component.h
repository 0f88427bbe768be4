#pragma once
// Components of the player that the level initialises at its start.
#if __has_include("framework/initializable_component.h")
#include "framework/initializable_component.h"
#else
namespace GameFramework {
class IInitializableComponent {
 public:
  virtual ~IInitializableComponent() = default;
  virtual void Initialize() = 0;
};
}  // namespace GameFramework
#endif

namespace IdleArcadeFramework {
using GameFramework::IInitializableComponent;
}
