#pragma once
#include "platform/core/component.h"

namespace GameFramework {

/// Placed in level scenes: a level entered without the boot scene loads the boot scene.
class BootStarter : public Engine::Component {
 public:
  static constexpr const char* BootSceneName = "BootScene";

 protected:
  void Awake() override;
};

}  // namespace GameFramework
