#pragma once
// The factory level. The scene is built by a list of builders, each adding one part of the
// level to a shared LevelParts; a new part (worker, camera, HUD, machines) is one more entry.
#include <span>
#include <vector>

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
namespace Gameplay {
struct AssemblyLineDefinition;
}

namespace Content {

static constexpr const char* FactoryLevelScene = "FactoryLevel";

/// What the builders have made so far; later builders find earlier parts here.
struct LevelParts {
  Engine::GameObject* level = nullptr;  ///< root of everything the snapshot covers
  GameFramework::GameLevel* gameLevel = nullptr;
  /// The lines to build, one per row in the factory's order; the game's table unless a test
  /// builds a level of its own.
  std::span<const Gameplay::AssemblyLineDefinition> lineTable;
  Factory* factory = nullptr;
  std::vector<AssemblyLine*> lines;              ///< one per row of `lineTable`
  std::vector<Engine::GameObject*> greenZones;   ///< one per row of `lineTable`
  Engine::GameObject* player = nullptr;
  GameFramework::LevelSystems* levelSystems = nullptr;
};

using LevelBuilder = void (*)(LevelParts&);
/// The builders of the factory level, in order.
std::span<const LevelBuilder> FactoryLevelBuilders();
/// Builds the factory level into the active scene, one line per row of `lineTable`.
void BuildFactoryLevelFrom(std::span<const Gameplay::AssemblyLineDefinition> lineTable);
/// Builds the game's factory level (the game's line table).
void BuildFactoryLevel();

}  // namespace Content
