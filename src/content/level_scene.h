#pragma once
// The factory level. The scene is built by a list of builders, each adding one part of the
// level to a shared LevelParts; a new part (worker, camera, HUD, machines) is one more entry.
#include <span>

namespace Engine {
class GameObject;
}
namespace GameFramework {
class GameLevel;
class LevelSystems;
class Player;
}  // namespace GameFramework
class Factory;
class AssemblyLine;

namespace Content {

static constexpr const char* FactoryLevelScene = "FactoryLevel";

/// What the builders have made so far; later builders find earlier parts here.
struct LevelParts {
  Engine::GameObject* level = nullptr;  ///< root of everything the snapshot covers
  GameFramework::GameLevel* gameLevel = nullptr;
  Factory* factory = nullptr;
  AssemblyLine* lines[3] = {};
  Engine::GameObject* greenZones[3] = {};
  Engine::GameObject* player = nullptr;
  GameFramework::LevelSystems* levelSystems = nullptr;
};

using LevelBuilder = void (*)(LevelParts&);
/// The builders of the factory level, in order.
std::span<const LevelBuilder> FactoryLevelBuilders();
/// Builds the factory level into the active scene.
void BuildFactoryLevel();

}  // namespace Content
