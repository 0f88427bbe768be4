#include "content/line_content.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "arcade/items_spawner.h"
#include "arcade/player_save_zone.h"
#include "content/arcade_stations.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "content/hall_walls.h"
#include "content/item_prefabs.h"
#include "content/level_scene.h"
#include "content/machine_animations.h"
#include "content/models/model_parts.h"
#include "content/models/models.h"
#include "content/product_prefabs.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/shop_sell_point.h"
#include "content/shop_content.h"
#include "content/station_looks.h"
#include "factory/assembly_line.h"
#include "factory/assembly_product.h"
#include "factory/factory.h"
#include "factory/assembly_line_break_controller.h"
#include "factory/line_stations.h"
#include "factory/machine_paint_tube.h"
#include "factory/paint_machine.h"
#include "factory/paint_machine_animation.h"
#include "game/game_settings.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_label.h"

// Sections: layout · stations · conveyor · line extras · the builder.

namespace Content {

namespace {

using Engine::GameObject;
using Engine::Transform;
using Gameplay::AssemblyLineDefinition;
using Gameplay::LineFeed;
using Gameplay::LinePart;
namespace P = Models::Parts;

using Engine::BuildScope;

// --- layout -------------------------------------------------------------------------

constexpr glm::vec3 kPaintMachineSize{2.0f, 1.4f, 1.8f};  ///< base of the paint machine model
constexpr glm::vec3 kPartMachineSize{1.8f, 1.3f, 1.6f};   ///< base of the part machine model
constexpr float kBeltTop = 0.55f;                          ///< height of the belt's surface
constexpr int kHelpCameraPriority = 30;  ///< above the follow camera's
constexpr float kHelpCameraFieldOfView = 60.0f;  ///< vertical degrees
constexpr float kHelpCameraPitch = 52.0f;        ///< degrees down from level, looking up the hall
/// A shot frames its points on the narrowest screen (portrait 9:16; a landscape one is as tall
/// in degrees and wider), clear of the HUD's top strip and the screen's edges.
constexpr float kHelpShotAspect = 9.0f / 16.0f;
constexpr glm::vec2 kHelpShotSafeMin{-0.66f, -0.62f}, kHelpShotSafeMax{0.66f, 0.5f};
/// A landscape shot: framed in the middle of a 16:9 view, it may slide toward an edge.
constexpr float kLandscapeShotAspect = 16.0f / 9.0f;
constexpr glm::vec2 kLandscapeShotSafeMin{-0.5f, -0.62f}, kLandscapeShotSafeMax{0.5f, 0.5f};
constexpr float kLandscapeShotEdge = 0.85f;
/// Steeper than on a portrait screen: the far side of a wide view widens less.
constexpr float kLandscapeHelpCameraPitch = 64.0f;
/// What a shot takes in round each thing it shows, metres: half its floor and its height.
constexpr float kStockHalfSize = 1.4f, kStockHeight = 1.8f;
constexpr float kParkHalfSize = 1.2f, kParkHeight = 1.6f, kSellHalfSize = 1.0f;
constexpr float kButtonHalfSize = 1.5f, kButtonLabelTop = 3.4f;  ///< the price floats over it

/// Metres along the belt from the product spawn to the station of feed `k`: the first stands
/// one and a half spacings in, so that the spawn sensor lies between the spawn and it.
float Along(const LineLayout& l, int k) { return l.productSpacing * (1.5f + static_cast<float>(k)); }


/// Solid for the worker (its forward scan stops at the walls layer) and carved out of the
/// navigation mesh for clients and helpers.
void MakeSolid(GameObject* go, glm::vec3 center, glm::vec3 size) {
  auto* box = go->AddComponent<Engine::BoxCollider>();
  box->SetSize(size);
  box->SetCenter(center);
  go->SetLayer(WallsLayer);
  go->AddComponent<Engine::NavMeshObstacle>()->SetBox(center, size);
}

// --- stations -----------------------------------------------------------------------

/// The station's animated model: its animator plays the mounting or painting pass.
StationSettings StationLook(const LineLayout& layout, const AssemblyLineDefinition& line, const LineFeed& feed) {
  StationSettings s;
  s.part = feed.part;
  s.side = layout.machineX - layout.beltX;
  s.buildTime = layout.paintTime;
  s.partMoveDuration = 0.3f;
  s.partJumpPower = 0.5f;
  s.hideDoorAfterGet = false;
  const glm::vec4 theme = line.theme;
  const float paintTime = layout.paintTime;
  if (feed.part == LinePart::Paint) {
    s.model = [theme, paintTime](Transform* parent) {
      GameObject* model = Models::PaintMachine(parent, theme);
      model->AddComponent<Engine::Animator>()->SetController(PaintMachineAnimatorController(paintTime));
      return model;
    };
  } else {
    s.model = [theme](Transform* parent) {
      GameObject* model = Models::PartMachine(parent, theme);
      model->AddComponent<Engine::Animator>()->SetController(PartMachineAnimatorController());
      return model;
    };
  }
  return s;
}

/// The paint station sprays from its model's nozzle, which its animation sweeps, and shows its
/// fill in the tank's window.
void DressPaintStation(StationParts& station, glm::vec4 theme) {
  auto* machine = dynamic_cast<PaintMachine*>(station.machine);
  Transform* fx = station.model ? station.model->GetTransform().Find("Arm/PaintFx") : nullptr;
  if (machine && machine->_machineAnimation && fx) {
    if (Transform* builtIn = station.root->GetTransform().Find("Spray")) builtIn->GetGameObject()->SetActive(false);
    machine->_machineAnimation->_paintFx.clear();
    machine->_machineAnimation->_paintFx.push_back(fx->GetGameObject()->GetComponent<Engine::ParticleSystem>());
  }
  if (station.paintBlock) {
    // The block grows up from the bottom of the tank's window, on its camera side.
    station.paintBlock->GetTransform().SetLocalPosition({0.45f, 1.42f, 0.43f});
    GameObject* fill = Engine::AddMeshChild(&station.paintBlock->GetTransform(), Engine::Meshes::RoundedBox(0.4f),
                                            {0, 0.42f, 0}, {0.28f, 0.84f, 0.03f}, theme, glm::quat(1, 0, 0, 0), "Paint");
    auto* window = fill->AddComponent<PaintWindow>();
    window->_tube = machine ? machine->_paintTube : nullptr;
    window->_renderer = fill->GetComponent<Engine::MeshRenderer>();
  }
}

/// The part station's arm carries the part: its anchor rides in the gripper.
void DressPartStation(StationParts& station) {
  Transform* gripper = station.model ? station.model->GetTransform().Find("Arm/Gripper") : nullptr;
  if (!gripper || !station.partAnchor) return;
  station.partAnchor->GetTransform().SetParent(gripper, false);
  station.partAnchor->GetTransform().SetLocalPosition({0, -0.3f, 0});
}

/// A red tool over a broken machine, under its break effect, so a player sees where to bring one.
void AddToolIcon(StationParts& station) {
  if (!station.breakFX) return;
  GameObject* holder = Engine::CreateChild(&station.breakFX->GetTransform(), "ToolIcon", {0, 1.5f, 0});
  GameObject* icon = Models::RepairTools(&holder->GetTransform());
  icon->GetTransform().SetLocalScale(glm::vec3(1.8f));
  holder->AddComponent<IconBob>();
}

/// One feed of the line: its station beside the belt, the drop zone in front of it with the
/// bunker (or tank) and repair receiver, the counter over it, and the stock with its pad.
void BuildFeed(AssemblyLine* line, const AssemblyLineDefinition& def, const LineLayout& layout, ConveyorParts& belt,
               int k, std::vector<IdleArcadeFramework::ItemsSpawner*>& spawners) {
  const LineFeed& feed = def.feeds[static_cast<std::size_t>(k)];
  const int count = static_cast<int>(def.feeds.size());
  Transform* lineT = &line->GetTransform();
  StationSettings settings = StationLook(layout, def, feed);
  settings.alongBelt = Along(layout, k);
  settings.last = k == count - 1;
  settings.palette = nullptr;
  if (const GameAssets* assets = Assets()) settings.palette = assets->settings.Palette(std::string(def.assetName));
  StationParts station = BuildStation(belt, settings);
  const float z = belt.start.z + settings.alongBelt;
  {
    BuildScope scope;
    const bool paint = feed.part == LinePart::Paint;
    const glm::vec3 size = paint ? kPaintMachineSize : kPartMachineSize;
    MakeSolid(station.root, {0, size.y * 0.5f, 0}, size);
    if (paint) DressPaintStation(station, def.theme);
    else DressPartStation(station);
    AddToolIcon(station);
  }

  // Parts land in the machine's hopper, paint cans in its tank; a tool on the machine.
  const glm::vec3 zoneAt{layout.zoneX, 0, z};
  const glm::vec3 machineAt{layout.machineX, 0, z};
  const glm::vec3 intake = machineAt + (feed.part == LinePart::Paint ? glm::vec3(0.45f, 2.6f, 0) : glm::vec3(0.5f, 1.75f, 0));
  StationReceiverSettings receivers;
  receivers.prefix = feed.prefix;
  receivers.loadAnchor = intake - zoneAt;  // the zone stands unturned in the line's space
  receivers.toolAnchor = machineAt + glm::vec3(0, 2.4f, 0) - zoneAt;
  DropZoneSettings zoneSettings;
  zoneSettings.type = feed.item;
  zoneSettings.theme = def.theme;
  zoneSettings.addReceiver = [&station, receivers](GameObject* zone) {
    return AddStationReceivers(zone, station, receivers);
  };
  DropZoneStation zone = BuildDropZone(lineT, lineT->TransformPoint(zoneAt), zoneSettings);
  {
    BuildScope scope;
    // The counter floats over the machine's intake, toward the camera.
    GameObject* counterGo = Engine::CreateChild(&zone.root->GetTransform(), "Counter", intake - zoneAt + glm::vec3(0, 0.9f, 0.6f));
    auto* label = counterGo->AddComponent<Engine::WorldLabel>();
    label->Offset = glm::vec3(0);
    label->FontSize = 44.0f;
    auto* counter = counterGo->AddComponent<BunkerCounter>();
    counter->_bunker = station.machine ? station.machine->Bunker() : nullptr;
    counter->_machine = station.machine;
    counter->_label = label;
  }

  StockSettings stock;
  stock.type = feed.item;
  stock.prefix = feed.prefix;
  stock.theme = def.theme;
  // The pad in front of the stock faces the drop zone across the walkway (line −x).
  const glm::vec3 padDir = lineT->Rotation() * glm::vec3(-1, 0, 0);
  const float stockYaw = std::atan2(padDir.x, padDir.z);
  StockStation built = BuildStock(lineT, lineT->TransformPoint({layout.stockX, 0, z}), stockYaw, stock);
  if (built.spawner) spawners.push_back(built.spawner);
}

// --- conveyor -----------------------------------------------------------------------

ConveyorParts BuildLineConveyor(AssemblyLine* line, const AssemblyLineDefinition& def, const LineLayout& layout,
                                GameObject* warehouse) {
  const int count = static_cast<int>(def.feeds.size());
  const float build = Along(layout, count - 1);
  ConveyorSettings cs;
  cs.start = {layout.beltX, 0, layout.lastStationZ - build};
  cs.moveSpeed = layout.beltSpeed;
  cs.productSpacing = layout.productSpacing;
  cs.buildPosition = build;
  cs.sensorSize = {1.6f, 2.0f, 0.2f};
  cs.product = ParkingProductPrefab(def);
  // On the belt from the spawn to the last station, on the way to the row, parked, ridden
  // away by the shop's drivers, and one spare.
  cs.poolSize = count + 2 + ParkingSlots(def) + 4 + 1;
  cs.warehouse = warehouse;
  ConveyorParts belt = BuildConveyor(&line->GetTransform(), cs);
  BuildScope scope;
  belt.spawnPoint->GetTransform().SetLocalPosition({0, kBeltTop + 0.02f, 0});
  // The belt runs from just behind the spawn to a little past the last station.
  const float length = build + 3.0f;
  GameObject* model = Models::Conveyor(&belt.root->GetTransform(), length);
  model->GetTransform().SetLocalPosition({0, 0, -1.0f});
  MakeSolid(model, {0, 0.6f, length * 0.5f}, {1.6f, 1.2f, length});
  GameObject* slats = Engine::CreateChild(&model->GetTransform(), "Slats", glm::vec3(0));
  constexpr float kSlatSpacing = 0.6f;
  for (float s = 0.3f; s < length - 0.6f; s += kSlatSpacing)
    P::Mesh(slats, Engine::Meshes::Box(), {0, kBeltTop + 0.01f, s}, {1.3f, 0.02f, 0.12f}, {0.34f, 0.35f, 0.40f, 1}, {},
            "Slat");
  auto* look = model->AddComponent<ConveyorBeltLook>();
  look->_belt = belt.belt;
  look->_slats = &slats->GetTransform();
  look->_spacing = kSlatSpacing;
  return belt;
}

// --- line extras ----------------------------------------------------------------------

/// Confetti in the line's colours when it is bought.
GameObject* FirstActivationEffect(Transform* line, glm::vec4 theme, float z) {
  GameObject* fx = Engine::CreateChild(line, "FirstActivationFX", {0, 0.5f, z});
  for (int i = 0; i < 3; ++i) {
    GameObject* burst = Engine::CreateChild(&fx->GetTransform(), "Confetti", {-3.0f + 3.0f * static_cast<float>(i), 0, 0});
    burst->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));  // +z up
    constexpr Engine::ParticleSettings kConfetti{.Duration = 1.5f, .PlayOnEnable = true, .RateOverTime = 0,
                                                 .BurstCount = 60, .Lifetime = 2.2f, .StartSpeed = 9.0f,
                                                 .SpeedSpread = 0.5f, .Gravity = 7.0f, .StartSize = 0.22f,
                                                 .EndSize = 0.18f, .ConeAngle = 35, .ColorSpread = 0.5f, .EndAlpha = 0.6f};
    Engine::AddParticles(burst, kConfetti, i == 1 ? Models::kHardHatYellow : theme);
  }
  fx->SetActive(false);
  return fx;
}

glm::vec3 HelpShotForward(float pitchDegrees) {
  const float pitch = glm::radians(pitchDegrees);
  return {0.0f, -std::sin(pitch), std::cos(pitch)};
}

/// Whether every point shows inside `safe` (normalised device units) from `pose`.
bool ShotShowsAll(const Engine::CameraShotPose& pose, std::span<const glm::vec3> points, float fov, float aspect,
                  glm::vec2 safeMin, glm::vec2 safeMax) {
  const glm::vec3 forward = glm::normalize(pose.aim - pose.position);
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
  const glm::vec3 up = glm::cross(forward, right);
  const float ty = std::tan(glm::radians(fov) * 0.5f), tx = ty * aspect;
  for (const glm::vec3& p : points) {
    const glm::vec3 v = p - pose.position;
    const float z = glm::dot(v, forward);
    if (z <= 0.5f) return false;
    const glm::vec2 ndc(glm::dot(v, right) / (z * tx), glm::dot(v, up) / (z * ty));
    if (glm::any(glm::lessThan(ndc, safeMin)) || glm::any(glm::greaterThan(ndc, safeMax))) return false;
  }
  return true;
}

/// On a landscape screen a shot is as tall in degrees and much wider: framed the same way, then
/// slid across the hall, as far as its subject stays in view, so that its sides show the hall
/// rather than the floor beyond a side wall.
Engine::CameraShotPose LandscapeHelpShot(std::span<const glm::vec3> points, float fov) {
  const Engine::CameraShotPose framed = Engine::FrameShot(points, HelpShotForward(kLandscapeHelpCameraPitch), fov, kLandscapeShotAspect,
                                                          kLandscapeShotSafeMin, kLandscapeShotSafeMax);
  const HallWallsSettings hall;
  const float maxX = hall.hallSize.x * 0.5f - hall.wallThickness, minX = -maxX;
  const float half = glm::distance(framed.position, framed.aim) * std::tan(glm::radians(fov) * 0.5f) * kLandscapeShotAspect;
  const float x = maxX - minX <= 2.0f * half ? (minX + maxX) * 0.5f : std::clamp(framed.aim.x, minX + half, maxX - half);
  const glm::vec3 slide(x - framed.aim.x, 0.0f, 0.0f);
  for (int step = 10; step > 0; --step) {
    const glm::vec3 d = slide * (static_cast<float>(step) / 10.0f);
    const Engine::CameraShotPose moved{framed.position + d, framed.aim + d};
    if (ShotShowsAll(moved, points, fov, kLandscapeShotAspect, glm::vec2(-kLandscapeShotEdge), glm::vec2(kLandscapeShotEdge)))
      return moved;
  }
  return framed;
}

/// Stands a help camera where its shot is framed for the screen's orientation.
class HelpShotPlacement : public Engine::Component {
 public:
  Engine::CameraShotPose portrait, landscape;

 protected:
  void OnEnable() override { Place(); }
  void Update() override { Place(); }

 private:
  void Place() {
    const glm::ivec2 screen = Engine::World::Current().Module<Engine::UiSystem>().ScreenSize();
    const Engine::CameraShotPose& pose = screen.x > screen.y ? landscape : portrait;
    if (GetTransform().Position() == pose.position) return;
    GetTransform().SetPosition(pose.position);
    GetTransform().LookAt(pose.aim);
  }
};

}  // namespace

/// A help camera's object, off until its shot: it looks down the hall (+z, as the follow
/// camera does) at the middle of `points` from where all of them fit inside the view, on a
/// portrait or a landscape screen.
GameObject* HelpCamera(Transform* parent, const std::string& name, std::span<const glm::vec3> points) {
  GameObject* camera = GameObject::Create(name, parent);
  auto* view = camera->AddComponent<Engine::VirtualCamera>();
  view->Priority = kHelpCameraPriority;
  view->FieldOfView = kHelpCameraFieldOfView;
  auto* placement = camera->AddComponent<HelpShotPlacement>();
  placement->portrait = Engine::FrameShot(points, HelpShotForward(kHelpCameraPitch), kHelpCameraFieldOfView, kHelpShotAspect,
                                          kHelpShotSafeMin, kHelpShotSafeMax);
  placement->landscape = LandscapeHelpShot(points, kHelpCameraFieldOfView);
  camera->GetTransform().SetPosition(placement->portrait.position);
  camera->GetTransform().LookAt(placement->portrait.aim);
  camera->SetActive(false);
  return camera;
}

/// The points a shot shows of a ground spot: its floor round it and up to `height`.
void AddSpot(std::vector<glm::vec3>& points, glm::vec3 at, float halfSize, float height) {
  at.y = 0.0f;
  points.push_back(at + glm::vec3(-halfSize, 0.0f, -halfSize));
  points.push_back(at + glm::vec3(halfSize, 0.0f, halfSize));
  points.push_back(at + glm::vec3(0.0f, height, 0.0f));
}

namespace {

/// Walking into the line's entrance remembers it as the place to start next time.
void BuildSaveZone(Transform* line, int index, const LineLayout& layout) {
  GameObject* go = Engine::CreateChild(line, "SaveZone", {(layout.zoneX + layout.stockX) * 0.5f - 1.0f, 0, layout.saveZoneZ});
  auto* box = go->AddComponent<Engine::BoxCollider>();
  box->SetSize({5.0f, 2.0f, 2.0f});
  box->SetCenter({0, 1.0f, 0});
  box->SetTrigger(true);
  go->AddComponent<IdleArcadeFramework::Player::PlayerSaveZone>()->_zone =
      static_cast<IdleArcadeFramework::Player::PlayerSaveZones>(index);
}

std::string FirstProductionName() {
  const GameAssets* assets = Assets();
  if (!assets) return {};
  const auto& items = assets->settings.ProductionPopupSettings().ProductionItems;
  return items.empty() ? std::string() : items.front()._protuctName;
}

}  // namespace

const LineLayout& DefaultLineLayout() {
  static const LineLayout layout;
  return layout;
}

void BuildLines(LevelParts& parts) {
  const LineLayout& layout = DefaultLineLayout();
  Transform* cameras = parts.factory ? &parts.factory->GetTransform() : &parts.level->GetTransform();
  const std::string firstProduction = FirstProductionName();
  const int lineCount = static_cast<int>(parts.lines.size());
  for (int i = 0; i < lineCount; ++i) {
    AssemblyLine* line = parts.lines[static_cast<std::size_t>(i)];
    const AssemblyLineDefinition* def = line ? &parts.lineTable[static_cast<std::size_t>(i)] : nullptr;
    if (!def || def->feeds.empty()) continue;
    Transform* lineT = &line->GetTransform();
    // Half round: the line's +z points to the front of the hall, where its products go.
    lineT->SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));

    WarehouseParts row = BuildParkingRow(line, *def, layout);
    ConveyorParts belt = BuildLineConveyor(line, *def, layout, row.root);
    std::vector<IdleArcadeFramework::ItemsSpawner*> spawners;
    for (int k = 0; k < static_cast<int>(def->feeds.size()); ++k) BuildFeed(line, *def, layout, belt, k, spawners);

    BuildScope scope;
    line->_assemblyLineController = belt.controller;
    line->_itemsSpawners = std::move(spawners);
    line->_firstProductionName = firstProduction;
    line->_finishedGoodsWarehouse = row.warehouse;
    line->_productMoveSpline = row.productPath;
    BuildLineShop(line, *def, layout, row);
    auto* breaks = line->GetGameObject()->AddComponent<AssemblyLineBreakController>();
    breaks->_prefix = def->endurancePrefix;
    const float middleZ = belt.start.z + Along(layout, 0) * 0.5f + Along(layout, static_cast<int>(def->feeds.size()) - 1) * 0.5f;
    line->_firstActivationFX = FirstActivationEffect(lineT, def->theme, middleZ);
    BuildSaveZone(lineT, i, layout);

    // Help cameras: the line's stocks with their pads; the parking row with the sell pad; the
    // next line's buy button with its price above it.
    const std::string name(def->summaryName);
    std::vector<glm::vec3> shot;
    for (IdleArcadeFramework::ItemsSpawner* spawner : line->_itemsSpawners) {
      if (!spawner) continue;
      AddSpot(shot, spawner->GetTransform().Position(), kStockHalfSize, kStockHeight);
      if (Transform* stock = spawner->GetTransform().Parent())
        if (Transform* pad = stock->Find("StockPad")) AddSpot(shot, pad->Position(), kStockHalfSize, 0.0f);
    }
    if (!shot.empty()) line->_stockHelpCamera.Camera = HelpCamera(cameras, name + " StockHelpCamera", shot);
    shot.clear();
    if (FinishedGoodsWarehouse* w = row.warehouse)
      for (GameObject* end : {w->_parkStartPosition, w->_parkEndPosition})
        if (end) AddSpot(shot, end->GetTransform().Position(), kParkHalfSize, kParkHeight);
    if (auto* sell = line->GetGameObject()->GetComponentInChildren<ShopSellPoint>(true))
      AddSpot(shot, sell->GetTransform().Position(), kSellHalfSize, kParkHeight);
    if (!shot.empty()) line->_shopHelpCamera.Camera = HelpCamera(cameras, name + " ShopHelpCamera", shot);
    if (i + 1 < lineCount && parts.greenZones[static_cast<std::size_t>(i + 1)]) {
      shot.clear();
      AddSpot(shot, parts.greenZones[static_cast<std::size_t>(i + 1)]->GetTransform().Position(), kButtonHalfSize,
              kButtonLabelTop);
      line->_lineButtonHelpCamera.Camera = HelpCamera(cameras, name + " LineButtonHelpCamera", shot);
    }
    // The navigation mesh is carved once the line stands at full height.
    line->OnOpened.Add([](AssemblyLine&) { Engine::World::Current().Module<Engine::NavMeshWorld>().MarkDirty(); });
  }
}

}  // namespace Content
