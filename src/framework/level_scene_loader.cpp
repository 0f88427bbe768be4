#include "framework/level_scene_loader.h"

#include "framework/levels_flow.h"
#include "platform/core/world.h"

namespace GameFramework {

void LevelSceneLoader::LoadLevelScene(int levelNumber) {
  if (!_levelsFlow) return;
  const auto& levels = _levelsFlow->LevelsList;
  if (levelNumber < 0 || static_cast<std::size_t>(levelNumber) >= levels.size()) return;
  Engine::World::Current().LoadScene(levels[static_cast<std::size_t>(levelNumber)].Scene());
}

}  // namespace GameFramework
