// Which level scenes this build can load, by name. Kept apart from the scene builders
// (game_scenes.cpp) so that checking the levels flow of the assets needs none of the level's
// code: the asset loader and its fuzz target link this file alone. RegisterScenes registers
// exactly these names.
#include <string>

#include "content/game_scenes.h"
#include "content/level_scene.h"

namespace Content {

bool IsLevelScene(const std::string& name) { return name == FactoryLevelScene; }

}  // namespace Content
