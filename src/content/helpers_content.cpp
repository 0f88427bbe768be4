#include "content/helpers_content.h"

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "arcade/actor_items_ejector.h"
#include "arcade/items_stock.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "arcade/portable_items_receiver.h"
#include "content/character_animations.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "content/item_prefabs.h"
#include "content/level_scene.h"
#include "content/line_content.h"
#include "content/models/model_parts.h"
#include "content/models/models.h"
#include "content/progression_content.h"
#include "factory/assembly_line.h"
#include "helpers/npc_assemble_line_helper_ai.h"
#include "helpers/npc_helper.h"
#include "helpers/npc_helper_animation.h"
#include "helpers/npc_helper_movement.h"
#include "helpers/npc_hire_button.h"
#include "helpers/npc_items_loader.h"
#include "helpers/npc_items_unloader.h"
#include "helpers/player_hire_helper_sensor.h"
#include "lines/assembly_line_definition.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"
#include "platform/ui/world_label.h"

namespace Content {

namespace {

using Engine::GameObject;
using Engine::Transform;
using IdleArcadeFramework::GameItemsType;

constexpr float kHirePadBehind = 6.0f;      // metres behind the rearmost station: 3 m behind the upgrade pad
constexpr float kHirePadDistance = 1.3f;    // leave radius of the pad
constexpr float kHelperBehind = 1.3f;       // metres behind the pad's centre where the idle helper stands
constexpr float kWaitBehind = 4.5f;         // metres behind the rearmost station where it waits
constexpr float kWaitInside = 1.5f;         // metres from the stocks' row toward the walkway where it waits
constexpr float kHelperRadius = 0.35f;      // its body, as the worker's
constexpr float kHireLabelHeight = 0.35f;   // of the pads' label height
const glm::vec4 kVestOrange{1.0f, 0.55f, 0.15f, 1.0f};

Transform* FindDeep(Transform& root, std::string_view name) {
  for (Transform* c : root.Children()) {
    if (c->GetGameObject()->Name() == name) return c;
    if (Transform* t = FindDeep(*c, name)) return t;
  }
  return nullptr;
}

/// A small figure lying on the pad: the hire pad's icon.
void HelperIcon(Transform* pad) {
  namespace P = Models::Parts;
  GameObject* icon = GameObject::Create("HelperIcon", pad);
  P::Mesh(icon, Engine::Meshes::Cylinder(16), {0, 0.14f, -0.22f}, {0.34f, 0.08f, 0.34f}, kVestOrange, {}, "Head");
  P::Mesh(icon, Engine::Meshes::RoundedBox(0.4f), {0, 0.13f, 0.16f}, {0.62f, 0.06f, 0.44f}, kVestOrange, {}, "Body");
}

/// The line's served machines: for each feed, its stock's pad and its drop zone's receiver.
std::vector<AssembleLineMachinePathModel> ServedMachines(AssemblyLine* line, const Gameplay::AssemblyLineDefinition& def) {
  std::vector<IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>*> pads;
  line->GetGameObject()->GetComponentsInChildren(pads, true);
  std::vector<IdleArcadeFramework::PortableItemUnloadedZone*> zones;
  line->GetGameObject()->GetComponentsInChildren(zones, true);
  std::vector<AssembleLineMachinePathModel> machines;
  for (const Gameplay::LineFeed& feed : def.feeds) {
    AssembleLineMachinePathModel m;
    for (auto* pad : pads)
      if (pad->Controller() && pad->Controller()->ItemsType() == feed.item) m.LoadPoint = &pad->GetTransform();
    for (auto* zone : zones)
      if (zone->ItemType() == feed.item) {
        m.UnloadPoint = &zone->GetTransform();
        // The zone finds its receiver only when it wakes (with the line); it is on its object.
        m.UnloadReceiver = zone->GetGameObject()->GetComponent<IdleArcadeFramework::PortableItemsReceiver>();
      }
    if (m.LoadPoint && m.UnloadPoint && m.UnloadReceiver) machines.push_back(m);
  }
  return machines;
}

/// The helper standing at `hirePoint`, a child of the pad's object `pad`.
NPCHelper* BuildHelper(GameObject* pad, Transform* hirePoint, Transform* waitPoint, const HelperSettings& s,
                       std::vector<AssembleLineMachinePathModel> machines) {
  GameObject* go = GameObject::Create("Helper", &pad->GetTransform());
  go->GetTransform().SetPositionAndRotation(hirePoint->Position(), hirePoint->Rotation());
  GameObject* model = Models::Helper(&go->GetTransform());
  Transform* stackBase = model ? FindDeep(model->GetTransform(), Models::Parts::Rig::kStackBase) : nullptr;

  go->SetLayer(HelpersLayer);  // see SetLayerCollisions
  auto* body = go->AddComponent<Engine::CapsuleCollider>();
  body->SetRadius(kHelperRadius);
  body->SetHeight(1.7f);
  body->SetCenter({0, 0.85f, 0});
  body->SetTrigger(true);  // it steps on pads and zones; it pushes nobody
  auto* agent = go->AddComponent<Engine::NavMeshAgent>();
  agent->SetRadius(kHelperRadius);
  agent->SetEnabled(false);  // a crowd agent only while hired, off its pad (NPCHelper)
  auto* mover = go->AddComponent<NPCHelperMovement>();
  mover->_speed = s.Speed;

  go->AddComponent<IdleArcadeFramework::ActorItemsEjector>();
  auto* loader = go->AddComponent<NPCItemsLoader>();
  loader->_loadMaxCount = s.Capacity;
  loader->_loadItemsStartPoint = stackBase ? stackBase : &go->GetTransform();
  go->AddComponent<NPCItemsUnloader>();

  auto* animator = go->AddComponent<Engine::Animator>();
  animator->SetController(WorkerAnimatorController());
  auto* animation = go->AddComponent<NPCHelperAnimation>();
  animation->_animator = animator;
  animation->_speedAnimationFactor = 1.0f;  // the mover sends the walking ratio already scaled
  mover->_animation = animation;

  auto* ai = go->AddComponent<NPCAssembleLineHelperAI>();
  ai->WaitPoint = waitPoint;
  ai->_hirePoint = hirePoint;
  ai->_servicedMachines = std::move(machines);
  ai->_loadTime = s.LoadTime;
  ai->_unloadTime = s.UnloadTime;

  auto* helper = go->AddComponent<NPCHelper>();
  helper->_myName = s.Name;
  helper->_price = s.Price;
  helper->_hireDuration = s.HireDuration;
  helper->_parent = pad;
  helper->_helperAI = ai;
  helper->_itemsLoader = loader;
  return helper;
}

}  // namespace

void BuildLineHelpers(LevelParts& parts) {
  const GameAssets* assets = Assets();
  if (!assets) return;
  const LineLayout& layout = DefaultLineLayout();
  const ProgressionLayout& progression = DefaultProgressionLayout();
  for (std::size_t i = 0; i < parts.lines.size(); ++i) {
    AssemblyLine* line = parts.lines[i];
    if (!line || i >= parts.lineTable.size()) continue;
    const Gameplay::AssemblyLineDefinition& def = parts.lineTable[i];
    const HelperSettings* settings = assets->helpers.ForLine(std::string(def.assetName));
    if (!settings) continue;
    Engine::BuildScope scope;
    Transform* lineT = &line->GetTransform();
    const float rearStation =
        layout.lastStationZ - layout.productSpacing * static_cast<float>(std::max<std::size_t>(def.feeds.size(), 1) - 1);
    const glm::vec3 padAt{layout.stockX, 0.0f, rearStation - kHirePadBehind};
    GameObject* go = GameObject::Create("HirePad", lineT);
    go->GetTransform().SetLocalPosition(padAt);
    GameObject* pad = Models::GroundPad(&go->GetTransform(), def.theme);
    HelperIcon(&pad->GetTransform());
    AddPadVolume(go, kHirePadDistance);
    auto* label = go->AddComponent<Engine::WorldLabel>();
    // Low over its pad: seen from the camera the upgrade pad's label stands just above it.
    label->Offset = {0.0f, kPadLabelHeight * kHireLabelHeight, 0.0f};
    label->FontSize = progression.labelSize * 0.7f;
    label->SetText("$" + std::to_string(settings->Price));

    // The idle helper stands just behind its pad, facing the hall's front (the line's +z) and
    // the camera; while every bunker is full it waits between its pad and the upgrade pad,
    // off the way from the walkway to the upgrade pad.
    GameObject* hirePoint = GameObject::Create("HirePoint", lineT);
    hirePoint->GetTransform().SetLocalPosition(padAt - glm::vec3(0.0f, 0.0f, kHelperBehind));
    GameObject* waitPoint = GameObject::Create("WaitPoint", lineT);
    waitPoint->GetTransform().SetLocalPosition({layout.stockX - kWaitInside, 0.0f, rearStation - kWaitBehind});

    NPCHelper* helper = BuildHelper(go, &hirePoint->GetTransform(), &waitPoint->GetTransform(), *settings,
                                    ServedMachines(line, def));
    auto* controller = go->AddComponent<NPCHireButtonController>();
    controller->_npcHelper = helper;
    auto* button = go->AddComponent<NPCHireButton>();
    button->_controller = controller;
    button->_triggerDistance = kHirePadDistance;
    button->_buttonImage = &pad->GetTransform();
    button->_touchScaleFactor = 0.92f;
    button->_scaleDuration = 0.12f;
  }
  if (parts.player && !parts.player->GetComponent<PlayerHireHelperSensor>()) {
    Engine::BuildScope scope;
    parts.player->AddComponent<PlayerHireHelperSensor>();
  }
}

}  // namespace Content
