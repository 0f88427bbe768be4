/*
 * Maps a requested level number to one the levels flow holds and loads that level's scene.
 */
#include "framework/level_scene_loader.h"

#include <cstdio>

#include "framework/levels_flow.h"
#include "platform/core/world.h"

namespace GameFramework {

int LevelSceneLoader::LevelLoadedFor(int levelNumber) const {
  if (!_levelsFlow || _levelsFlow->LevelsList.empty()) return -1;
  const auto count = _levelsFlow->LevelsList.size();
  // With three levels, 2 stays 2 while 3 and -1 become 0; the sign is tested first because a
  // negative number cast to size_t turns huge.
  return levelNumber >= 0 && static_cast<std::size_t>(levelNumber) < count ? levelNumber : 0;
}

void LevelSceneLoader::LoadLevelScene(int levelNumber) {
  const int level = LevelLoadedFor(levelNumber);
  // Leaving here also keeps the size() - 1 below from wrapping on an empty list.
  if (level < 0) return;
  if (level != levelNumber)
    std::fprintf(stderr, "save: CurLevel %d is no level of this game (0 to %zu); level 0 is loaded\n", levelNumber,
                 _levelsFlow->LevelsList.size() - 1);
  Engine::World::Current().LoadScene(_levelsFlow->LevelsList[static_cast<std::size_t>(level)].Scene());
}

}  // namespace GameFramework
