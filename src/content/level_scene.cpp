#include "content/level_scene.h"

#include <glm/vec3.hpp>

#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/boot_starter.h"
#include "framework/game_level.h"
#include "framework/initializable_player.h"
#include "framework/level_systems.h"
#include "platform/core/game_object.h"

namespace Content {

namespace {

using Engine::GameObject;

// Hall of about 44 × 64 m: the shop street along the front (low z), the lines running back
// along z from about z = -12 to z = +28.
constexpr glm::vec3 kHallSize{44.0f, 0.2f, 64.0f};
constexpr float kLineCentreZ = 8.0f;
constexpr glm::vec3 kPlayerStart{LineX[0], 0.0f, -18.0f};  // in front of the bicycle area

void BuildBootStarter(LevelParts&) {
  // First in the scene: a level entered without the boot scene redirects before anything runs.
  GameObject::Create("BootStarter")->AddComponent<GameFramework::BootStarter>();
}

void BuildLevelRoot(LevelParts& parts) {
  parts.level = GameObject::Create("Level");
  parts.gameLevel = parts.level->AddComponent<GameFramework::GameLevel>();
}

void BuildFloor(LevelParts& parts) {
  GameObject* floor = GameObject::Create("Floor", &parts.level->GetTransform());
  floor->GetTransform().SetLocalPosition(glm::vec3(0.0f, -kHallSize.y * 0.5f, 0.0f));
  floor->GetTransform().SetLocalScale(kHallSize);
}

void BuildFactory(LevelParts& parts) {
  static constexpr const char* kKeys[3] = {AssemblyLine::BicycleKey, AssemblyLine::MotocycleKey, AssemblyLine::OldCarKey};
  static constexpr const char* kZoneNames[3] = {"Bicycle Green Zone", "Motocycle Green Zone", "OldCar Green Zone"};
  GameObject* factoryObject = GameObject::Create("Factory", &parts.level->GetTransform());
  AssemblyLineActivationModel models[3];
  for (int i = 0; i < 3; ++i) {
    // The green zone is the line's sibling: it stays visible while the line is hidden.
    GameObject* zone = GameObject::Create(kZoneNames[i], &factoryObject->GetTransform());
    zone->GetTransform().SetLocalPosition(glm::vec3(LineX[i], 0.01f, kLineCentreZ));
    zone->GetTransform().SetLocalScale(glm::vec3(10.0f, 1.0f, 30.0f));
    GameObject* lineObject = GameObject::Create(kKeys[i], &factoryObject->GetTransform());
    lineObject->GetTransform().SetLocalPosition(glm::vec3(LineX[i], 0.0f, kLineCentreZ));
    parts.lines[i] = lineObject->AddComponent<AssemblyLine>(kKeys[i], zone);
    parts.greenZones[i] = zone;
    models[i]._assembleLine = parts.lines[i];
  }
  parts.factory = factoryObject->AddComponent<Factory>(Factory::DefaultKey, models[0], models[1], models[2]);
  parts.gameLevel->SetFactory(parts.factory);
}

void BuildPlayer(LevelParts& parts) {
  parts.player = GameObject::Create("Player", &parts.level->GetTransform());
  parts.player->GetTransform().SetLocalPosition(kPlayerStart);
  parts.gameLevel->SetPlayer(parts.player->AddComponent<GameFramework::Player>());
}

void BuildLevelSystems(LevelParts& parts) {
  GameObject* systems = GameObject::Create("LevelSystems");
  parts.levelSystems = systems->AddComponent<GameFramework::LevelSystems>(nullptr, parts.gameLevel);
}

constexpr LevelBuilder kBuilders[] = {
    BuildBootStarter, BuildLevelRoot, BuildFloor, BuildFactory, BuildPlayer, BuildLevelSystems,
};

}  // namespace

std::span<const LevelBuilder> FactoryLevelBuilders() { return kBuilders; }

void BuildFactoryLevel() {
  LevelParts parts;
  for (LevelBuilder build : FactoryLevelBuilders()) build(parts);
}

}  // namespace Content
