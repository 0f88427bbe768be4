#include "content/level_scene.h"

#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/vec3.hpp>

#include "arcade/items_spawner.h"
#include "clients/npc_navmesh_controller.h"
#include "clients/products_shop.h"
#include "content/arcade_stations.h"
#include "content/hall_walls.h"
#include "content/item_prefabs.h"
#include "content/helpers_content.h"
#include "content/level_view.h"
#include "content/line_content.h"
#include "content/models/models.h"
#include "content/progression_content.h"
#include "content/tutorial_content.h"
#include "content/worker_prefab.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_product_spawner.h"
#include "factory/factory.h"
#include "framework/boot_starter.h"
#include "framework/initializable_player.h"
#include "game/game_level.h"
#include "game/level_systems.h"
#include "lines/assembly_line_definition.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/tasks/frame_pool.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_label.h"
#include "platform/render/mesh_renderer.h"

namespace Content {

namespace {

using Engine::GameObject;

// Hall of about 44 × 64 m: the shop street along the front (low z), the lines running back
// along z from about z = -12 to z = +28.
constexpr glm::vec3 kHallSize{44.0f, 0.2f, 64.0f};
constexpr float kPlayerStartZ = -18.0f;  // in front of the first (bicycle) line area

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
  floor->SetLayer(GroundLayer);
  SetLayerCollisions();
  auto* solid = floor->AddComponent<Engine::BoxCollider>();
  solid->SetSize(kHallSize);
  solid->SetCenter(glm::vec3(0.0f, -kHallSize.y * 0.5f, 0.0f));
  auto* walkable = floor->AddComponent<Engine::NavMeshSurface>();
  walkable->SetSize(kHallSize);
  walkable->SetCenter(glm::vec3(0.0f, -kHallSize.y * 0.5f, 0.0f));
}

void BuildWalls(LevelParts& parts) {
  HallWallsSettings walls;
  walls.hallSize = glm::vec2(kHallSize.x, kHallSize.z);
  BuildHallWalls(&parts.level->GetTransform(), walls);
}

void BuildFactory(LevelParts& parts) {
  GameObject* factoryObject = GameObject::Create("Factory", &parts.level->GetTransform());
  std::vector<AssemblyLineActivationModel> models(parts.lineTable.size());
  parts.lines.assign(parts.lineTable.size(), nullptr);
  parts.greenZones.assign(parts.lineTable.size(), nullptr);
  for (std::size_t i = 0; i < parts.lineTable.size(); ++i) {
    const Gameplay::AssemblyLineDefinition& def = parts.lineTable[i];
    const Gameplay::LinePlacement& at = def.placement;
    const std::string key(def.key);
    // The green zone is the line's sibling: it stays visible while the line is hidden.
    GameObject* zone = GameObject::Create(std::string(def.greenZoneName), &factoryObject->GetTransform());
    zone->GetTransform().SetLocalPosition(glm::vec3(at.x, 0.01f, at.z));
    zone->GetTransform().SetLocalScale(glm::vec3(at.width, 1.0f, at.length));
    // A flat translucent green area marks where the line will stand.
    Engine::AddMeshChild(&zone->GetTransform(), Engine::Meshes::Quad(), glm::vec3(0.0f), glm::vec3(1.0f),
                         glm::vec4(0.35f, 0.82f, 0.42f, 0.35f), glm::quat(1, 0, 0, 0), "Area");
    GameObject* lineObject = GameObject::Create(key, &factoryObject->GetTransform());
    lineObject->GetTransform().SetLocalPosition(glm::vec3(at.x, 0.0f, at.z));
    parts.lines[i] = lineObject->AddComponent<AssemblyLine>(key, zone);
    parts.greenZones[i] = zone;
    models[i]._assembleLine = parts.lines[i];
  }
  parts.factory = factoryObject->AddComponent<Factory>(Factory::DefaultKey, std::move(models));
  parts.gameLevel->SetFactory(parts.factory);
}

void BuildPlayer(LevelParts& parts) {
  parts.player = GameObject::Create("Player", &parts.level->GetTransform());
  parts.player->GetTransform().SetLocalPosition(
      glm::vec3(parts.lineTable.empty() ? 0.0f : parts.lineTable.front().placement.x, 0.0f, kPlayerStartZ));
  parts.gameLevel->SetPlayer(parts.player->AddComponent<GameFramework::Player>());
}

void BuildWorkerOnPlayer(LevelParts& parts) { BuildWorker(parts.player); }

void BuildToolsInHall(LevelParts& parts) {
  // Between the first two lines, at their front ends: reachable from every line, and clear of
  // the shops and the clients' lanes on the street in front.
  BuildToolsStation(&parts.level->GetTransform(), glm::vec3(-7.1f, 0.0f, -5.0f), 0.0f);
}

/// Makes every stock's pooled items, every line's products and every shop's clients when the
/// level starts (its first frame, after the build), also for the lines not open yet, and wakes
/// the shops' drivers and money, so that taking them in play allocates nothing.
class PoolsWarmUp : public Engine::Component {
 protected:
  void Start() override {
    Engine::World& world = Engine::World::Current();
    // Routines of clients, products and flights come and go in play: their frames get a
    // budget now, 128 KB a size class up to 1 KB (past it a class doubles at once): three
    // shops' clients with helpers selling keep well over a hundred 512-byte frames going.
    Engine::FramePool::Reserve(128 * 1024, 1024);
    std::vector<IdleArcadeFramework::ItemsSpawner*> spawners;
    world.FindObjectsOfType(spawners, true);
    for (auto* spawner : spawners) spawner->PrewarmPool();
    std::vector<AssemblyLineProductSpawner*> products;
    world.FindObjectsOfType(products, true);
    for (auto* spawner : products) spawner->PrewarmPool();
    std::vector<NPCNavmeshController*> clients;
    world.FindObjectsOfType(clients, true);
    for (auto* spawner : clients) spawner->PrewarmPool();
    std::vector<ProductsShop*> shops;
    world.FindObjectsOfType(shops, true);
    for (auto* shop : shops) shop->WakePools();
    // Labels and toggles of objects first shown in play (a full parking row's count, a dialog's
    // tabs) join their lists then: the lists get room for all of them now.
    std::vector<Engine::WorldLabel*> labels;
    world.FindObjectsOfType(labels, true);
    world.Module<Engine::UiSystem>().ReserveLabels(labels.size());
    std::vector<Engine::Toggle*> toggles;
    world.FindObjectsOfType(toggles, true);
    for (Engine::Toggle* toggle : toggles)
      if (toggle->Group) toggle->Group->MakeRoomForOne();

  }
};

void BuildPoolsWarmUp(LevelParts& parts) { parts.level->AddComponent<PoolsWarmUp>(); }

void BuildLevelSystems(LevelParts& parts) {
  GameObject* systems = GameObject::Create("LevelSystems");
  parts.levelSystems = systems->AddComponent<GameFramework::LevelSystems>(nullptr, parts.gameLevel);
}

constexpr LevelBuilder kBuilders[] = {
    BuildBootStarter,   BuildLevelRoot,   BuildFloor,      BuildWalls,      BuildFactory,    BuildLines, BuildToolsInHall,
    BuildPoolsWarmUp,   BuildPlayer,      BuildWorkerOnPlayer, BuildLineBuyButtons, BuildUpgradePads, BuildLineHelpers, BuildFirstLineTutorial, BuildLevelSystems, BuildLevelLight, BuildLevelCamera,
    BuildLevelHud,
};

}  // namespace

std::span<const LevelBuilder> FactoryLevelBuilders() { return kBuilders; }

void BuildFactoryLevelFrom(std::span<const Gameplay::AssemblyLineDefinition> lineTable) {
  LevelParts parts;
  parts.lineTable = lineTable;
  for (LevelBuilder build : FactoryLevelBuilders()) build(parts);
}

void BuildFactoryLevel() { BuildFactoryLevelFrom(Gameplay::AssemblyLineDefinitions()); }

}  // namespace Content
