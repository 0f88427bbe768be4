#include "framework/level_scene_loader.h"

#include "framework/game_settings.h"
#include "framework/game_systems.h"
#include "platform/core/world.h"

namespace GameFramework {

void LevelSceneLoader::LoadLevelScene(int levelNumber) {
  ServiceLocator* services = GameSystems::Services();
  const GameSettings* settings = services ? services->Resolve<GameSettings>() : nullptr;
  if (!settings) return;
  const auto& levels = settings->LevelsFlow().LevelsList;
  if (levelNumber < 0 || static_cast<std::size_t>(levelNumber) >= levels.size()) return;
  Engine::World::Current().LoadScene(levels[static_cast<std::size_t>(levelNumber)].Scene());
}

}  // namespace GameFramework
