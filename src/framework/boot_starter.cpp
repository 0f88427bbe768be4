/*
 * Loads the boot scene from Awake when no GameSystems instance exists, and otherwise does nothing.
 */
#include "framework/boot_starter.h"

#include "framework/game_systems.h"
#include "platform/core/world.h"

namespace GameFramework {

void BootStarter::Awake() {
  if (!GameSystems::Instance()) Engine::World::Current().LoadScene(BootSceneName);
}

}  // namespace GameFramework
