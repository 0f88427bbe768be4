/*
 * Gives static access to the two registries of the GameSystems instance, both created empty with
 * it.
 */
#include "framework/game_systems.h"

namespace GameFramework {

GameSystems::GameSystems()
    : _locator(std::make_unique<ServiceLocator>()), _sceneServices(std::make_unique<ServiceLocator>()) {}

ServiceLocator* GameSystems::Services() {
  GameSystems* s = Instance();
  return s ? s->_locator.get() : nullptr;
}

ServiceLocator* GameSystems::SceneServices() {
  GameSystems* s = Instance();
  return s ? s->_sceneServices.get() : nullptr;
}

void GameSystems::ResetSceneLocator() {
  // The assignment destroys the old registry, so a pointer obtained from SceneServices() must not
  // be kept across a reset.
  if (GameSystems* s = Instance()) s->_sceneServices = std::make_unique<ServiceLocator>();
}

}  // namespace GameFramework
