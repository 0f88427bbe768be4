#include "content/game_scenes.h"

#include <cassert>
#include <functional>
#include <map>
#include <string>

#include "content/boot_scene.h"
#include "content/level_scene.h"
#include "framework/game_systems.h"
#include "game/game_level.h"
#include "game/game_systems_initializer.h"
#include "platform/core/world.h"
#include "platform/device/publisher_services.h"

namespace Content {

namespace {
/// The level scenes this build knows, by the names the levels flow uses (IsLevelScene, in
/// level_scene_names.cpp, answers for the same names).
const std::map<std::string, std::function<void()>>& LevelScenes() {
  static const std::map<std::string, std::function<void()>> scenes{{FactoryLevelScene, BuildFactoryLevel}};
  return scenes;
}
}  // namespace

void RegisterScenes(Engine::World& world) {
  world.RegisterScene(GameFramework::GameSystemsInitializer::BootSceneName, BuildBootScene);
  for (const auto& [name, build] : LevelScenes()) {
    assert(IsLevelScene(name) && "a level scene registered here is named in level_scene_names.cpp too");
    world.RegisterScene(name, build);
  }
}

void StartGame(Engine::World& world) {
  // The publisher stand-in's ready delay runs on this world's game time.
  world.Module<Engine::PublisherServicesPump>();
  world.LoadScene(GameFramework::GameSystemsInitializer::BootSceneName);
}

bool LevelStarted() {
  GameFramework::ServiceLocator* scene = GameFramework::GameSystems::SceneServices();
  return scene && scene->Resolve<GameFramework::GameLevel>() != nullptr;
}

}  // namespace Content
