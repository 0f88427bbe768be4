#pragma once
// The scenes of the game, registered by name.
#include <string>

namespace Engine {
class World;
}

namespace Content {

/// Whether `name` is a level scene this build can load.
bool IsLevelScene(const std::string& name);
/// Registers "BootScene" and the level scenes of the levels flow.
void RegisterScenes(Engine::World& world);
/// Loads "BootScene" (at once before the first frame).
void StartGame(Engine::World& world);
/// Whether a level has started: its systems have initialised it (the scene registry holds it).
bool LevelStarted();

}  // namespace Content
