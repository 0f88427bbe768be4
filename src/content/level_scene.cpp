#include "content/level_scene.h"

#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>

#include "arcade/items_spawner.h"
#include "content/arcade_stations.h"
#include "content/level_view.h"
#include "content/models/models.h"
#include "content/worker_prefab.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/boot_starter.h"
#include "framework/initializable_player.h"
#include "game/game_level.h"
#include "game/level_systems.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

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
  GameObject* floor = Models::Floor(&parts.level->GetTransform(), glm::vec2(kHallSize.x, kHallSize.z));
  // The floor is solid for thrown items and walkable for clients and helpers.
  auto* solid = floor->AddComponent<Engine::BoxCollider>();
  solid->SetSize(kHallSize);
  solid->SetCenter(glm::vec3(0.0f, -kHallSize.y * 0.5f, 0.0f));
  auto* walkable = floor->AddComponent<Engine::NavMeshSurface>();
  walkable->SetSize(kHallSize);
  walkable->SetCenter(glm::vec3(0.0f, -kHallSize.y * 0.5f, 0.0f));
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
    // A flat translucent green area marks where the line will stand.
    Engine::AddMeshChild(&zone->GetTransform(), Engine::Meshes::Quad(), glm::vec3(0.0f), glm::vec3(1.0f),
                         glm::vec4(0.35f, 0.82f, 0.42f, 0.35f), glm::quat(1, 0, 0, 0), "Area");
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

void BuildWorkerOnPlayer(LevelParts& parts) { BuildWorker(parts.player); }

// The parts each line is fed with, in the order their stocks stand along the line.
struct LineFeed {
  IdleArcadeFramework::GameItemsType type;
  Gameplay::Balance::BalanceFieldPrefix prefix;
};
using IdleArcadeFramework::GameItemsType;
using Gameplay::Balance::BalanceFieldPrefix;
const std::vector<LineFeed> kLineFeeds[3] = {
    {{GameItemsType::PaintBicycle, BalanceFieldPrefix::BicyclePaint},
     {GameItemsType::WheelBicycle, BalanceFieldPrefix::BicycleWheels}},
    {{GameItemsType::PaintMotorcycle, BalanceFieldPrefix::MotorcyclePaint},
     {GameItemsType::WheelMotorcycle, BalanceFieldPrefix::MotorcycleWheels},
     {GameItemsType::GlassMotorcycle, BalanceFieldPrefix::MotorcycleGlass}},
    {{GameItemsType::PaintOldCar, BalanceFieldPrefix::none},
     {GameItemsType::WheelOldCar, BalanceFieldPrefix::none},
     {GameItemsType::GlassOldCar, BalanceFieldPrefix::none},
     {GameItemsType::DoorsOldCar, BalanceFieldPrefix::none}},
};
const glm::vec4 kThemes[3] = {Models::kBicycleTheme, Models::kMotorcycleTheme, Models::kOldCarTheme};

// Each line gets its stocks along its right side, pads toward the middle, and across the
// walkway the bunkers its stations take the parts from. The stocks start filling when the
// line has opened.
void BuildLineStations(LevelParts& parts) {
  constexpr float kStockX = 3.4f, kBunkerX = -1.6f, kFirstZ = -9.0f, kStepZ = 5.0f;
  for (int i = 0; i < 3; ++i) {
    AssemblyLine* line = parts.lines[i];
    if (!line) continue;
    Engine::Transform* lineT = &line->GetTransform();
    std::vector<IdleArcadeFramework::ItemsSpawner*> spawners;
    for (std::size_t k = 0; k < kLineFeeds[i].size(); ++k) {
      const LineFeed& feed = kLineFeeds[i][k];
      float z = kFirstZ + kStepZ * static_cast<float>(k);
      StockSettings settings;
      settings.type = feed.type;
      settings.prefix = feed.prefix;
      settings.theme = kThemes[i];
      // The station builders place in world space.
      StockStation stock = BuildStock(lineT, lineT->TransformPoint(glm::vec3(kStockX, 0.0f, z)),
                                      -glm::half_pi<float>(), settings);
      if (stock.spawner) spawners.push_back(stock.spawner);
      BuildDropZone(lineT, lineT->TransformPoint(glm::vec3(kBunkerX, 0.0f, z)), feed.type, kThemes[i], 10);
    }
    line->OnOpened.Add([spawners](AssemblyLine&) {
      for (auto* spawner : spawners)
        if (!spawner->IsInitialized()) spawner->Initialize();
    });
  }
}

void BuildToolsInHall(LevelParts& parts) {
  // Between the first two lines, in front: reachable from every line.
  BuildToolsStation(&parts.level->GetTransform(), glm::vec3(-7.0f, 0.0f, -10.0f), 0.0f);
}

void BuildLevelSystems(LevelParts& parts) {
  GameObject* systems = GameObject::Create("LevelSystems");
  parts.levelSystems = systems->AddComponent<GameFramework::LevelSystems>(nullptr, parts.gameLevel);
}

constexpr LevelBuilder kBuilders[] = {
    BuildBootStarter,   BuildLevelRoot,   BuildFloor,      BuildFactory,    BuildLineStations, BuildToolsInHall,
    BuildPlayer,        BuildWorkerOnPlayer, BuildLevelSystems, BuildLevelLight, BuildLevelCamera, BuildLevelHud,
};

}  // namespace

std::span<const LevelBuilder> FactoryLevelBuilders() { return kBuilders; }

void BuildFactoryLevel() {
  LevelParts parts;
  for (LevelBuilder build : FactoryLevelBuilders()) build(parts);
}

}  // namespace Content
