#pragma once
// The process-wide owner of the two service registries: the global one, filled once at
// boot, and the scene one, rebuilt at every level start.
#include <memory>

#include "framework/service_locator.h"
#include "framework/singleton.h"

namespace GameFramework {

class GameSystems : public Singleton<GameSystems> {
 public:
  GameSystems();
  /// The global registry, or nullptr when no GameSystems exists.
  static ServiceLocator* Services();
  /// The current scene registry, or nullptr when no GameSystems exists.
  static ServiceLocator* SceneServices();
  /// Replaces the scene registry by a new empty one.
  static void ResetSceneLocator();

  ServiceLocator& Locator() { return *_locator; }
  ServiceLocator& SceneLocator() { return *_sceneServices; }

 private:
  std::unique_ptr<ServiceLocator> _locator;
  std::unique_ptr<ServiceLocator> _sceneServices;
};

}  // namespace GameFramework
