/*
 * Builds a line's objects in three steps and links them by pointer. BuildConveyor makes the belt,
 * pool, sensors and controller; BuildStation adds one machine and appends it to that controller's
 * list; AddStationReceivers then gives the machine its storage and repair point on a drop zone.
 * Each step needs the parts returned by the one before, and stations must be built in the order
 * their machines should start. Painting and part machines share effects and repair wiring but
 * differ in storage and animation.
 */
#include "factory/line_stations.h"

#include "factory/assemble_animation.h"
#include "factory/assemble_part_machine.h"
#include "factory/assembly_line_controller.h"
#include "factory/assembly_line_product_spawner.h"
#include "factory/assembly_line_sensor.h"
#include "factory/conveyer_belt_mover.h"
#include "factory/finished_goods_receiver.h"
#include "factory/machine_paint_tube.h"
#include "factory/paint_machine.h"
#include "factory/paint_machine_animation.h"
#include "factory/paint_receiver.h"
#include "factory/repair_tool_receiver.h"
#include "factory/simple_parts_receiver.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"

using Engine::GameObject;
using Gameplay::LinePart;

namespace {

using Engine::BuildScope;


// Makes a trigger box whose centre is raised by half its height, so that it stands on the belt's
// plane: a box 2 high is centred at 1 and spans 0 to 2. The distance along is measured from the
// conveyor's start.
AssemblyLineSensor* Sensor(Engine::Transform* belt, const char* name, float along, glm::vec3 size) {
  GameObject* go = Engine::CreateChild(belt, name, {0.0f, size.y * 0.5f, along});
  auto* box = go->AddComponent<Engine::BoxCollider>();
  box->SetSize(size);
  box->SetTrigger(true);
  return go->AddComponent<AssemblyLineSensor>();
}

// The station effects, each played when its object turns on.
constexpr Engine::ParticleSettings kBreakSmoke{.Loop = true, .PlayOnEnable = true, .RateOverTime = 8, .Lifetime = 1.6f,
                                               .StartSpeed = 0.8f, .Gravity = -0.3f, .StartSize = 0.5f, .EndSize = 1.0f};
// With a steady rate of zero, the sparks come from the burst of 10 alone, repeated with each 0.6 s
// loop.
constexpr Engine::ParticleSettings kBreakSparks{.Duration = 0.6f, .Loop = true, .PlayOnEnable = true, .RateOverTime = 0,
                                                .BurstCount = 10, .Lifetime = 0.5f, .StartSpeed = 3.0f,
                                                .StartSize = 0.08f, .ConeAngle = 60};
constexpr Engine::ParticleSettings kRepairBurst{.PlayOnEnable = true, .RateOverTime = 0, .BurstCount = 24,
                                                .StartSize = 0.15f, .ConeAngle = 70};
// Unlike the other three, this one does not ask to play on enable; its system is handed to the
// paint animation instead.
constexpr Engine::ParticleSettings kPaintSpray{.Loop = true, .RateOverTime = 40, .StartSpeed = 2.5f, .Gravity = 1.0f,
                                               .StartSize = 0.12f, .ConeAngle = 12};

/// An effect on a child object of its own, pointing up.
Engine::ParticleSystem* Effect(Engine::Transform* parent, const char* name, glm::vec3 at,
                               const Engine::ParticleSettings& settings, glm::vec4 color) {
  GameObject* go = Engine::CreateChild(parent, name, at);
  // Turning -90 degrees about x takes (0, 0, 1) to (0, 1, 0), so a cone emitted along the object's
  // forward axis rises.
  go->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));  // +z up
  return Engine::AddParticles(go, settings, color);
}

// Smoke and sparks over a broken machine; content adds its tool icon under the same object.
GameObject* BreakEffects(Engine::Transform* station) {
  GameObject* fx = Engine::CreateChild(station, "BreakFX", {0.0f, 2.0f, 0.0f});
  Effect(&fx->GetTransform(), "Smoke", glm::vec3(0.0f), kBreakSmoke, {0.35f, 0.35f, 0.38f, 0.8f});
  Effect(&fx->GetTransform(), "Sparks", glm::vec3(0.0f), kBreakSparks, {1.0f, 0.85f, 0.25f, 1.0f});
  // Both effects hang under one object, so a single switch shows them. It starts off because they
  // play on enable and would otherwise show a working machine as broken.
  fx->SetActive(false);
  return fx;
}

GameObject* RepairEffect(Engine::Transform* parent, const char* name, glm::vec3 at) {
  Engine::ParticleSystem* fx = Effect(parent, name, at, kRepairBurst, {0.45f, 1.0f, 0.55f, 1.0f});
  fx->GetGameObject()->SetActive(false);
  return fx->GetGameObject();
}

}  // namespace

// Lays out the conveyor under the line and fills in the controller's pointers. The controller's
// machine list is left empty for BuildStation, and nothing moves until the controller is
// initialized.
ConveyorParts BuildConveyor(Engine::Transform* line, const ConveyorSettings& s) {
  BuildScope scope;
  ConveyorParts out;
  out.sensorSize = s.sensorSize;
  out.start = s.start;
  out.root = Engine::CreateChild(line, "Conveyor", s.start);
  Engine::Transform* belt = &out.root->GetTransform();
  out.spawnPoint = Engine::CreateChild(belt, "SpawnPoint", glm::vec3(0.0f));
  GameObject* holder = Engine::CreateChild(belt, "ProductsPool", glm::vec3(0.0f));
  // An inactive holder keeps the products parented under it inactive in the scene while they wait
  // in the pool.
  holder->SetActive(false);
  // The riders get an object of their own because the mover shifts every direct child of it; the
  // sensors, spawn point and pool holder sit under the root and so stay in place.
  GameObject* riders = Engine::CreateChild(belt, "Belt", glm::vec3(0.0f));
  riders->GetTransform().ReserveChildren(s.poolSize);  // every product of the pool may ride at once
  out.belt = out.root->AddComponent<ConveyerBeltMover>();
  out.belt->_moveSpeed = s.moveSpeed;
  out.belt->_conveyerBelt = riders;
  out.spawner = out.root->AddComponent<AssemblyLineProductSpawner>();
  // This only describes the pool; its copies are made when the spawner is initialized or
  // prewarmed.
  out.spawner->_productPool = GameFramework::SimplePool<AssemblyProduct>(s.product, s.poolSize, &holder->GetTransform());
  // Its place sets the gap between products, since entering it spawns the next one at the start.
  // With a spacing of 3 and a sensor 0.5 deep, the near face lies at 2.75.
  out.spawnSensor = Sensor(belt, "NewProductSensor", s.productSpacing, s.sensorSize);
  out.buildSensor = Sensor(belt, "StartBuildSensor", s.buildPosition, s.sensorSize);
  out.warehouse = s.warehouse;
  if (!out.warehouse) {
    out.warehouse = Engine::CreateChild(belt, "SaleAtOnce", {0.0f, 0.0f, s.buildPosition});
    out.warehouse->AddComponent<SellAtOnceWarehouse>();
  }
  out.controller = out.root->AddComponent<AssemblyLineController>();
  out.controller->_spawner = out.spawner;
  out.controller->_conveyerBelt = out.belt;
  out.controller->_newProductSpawnSensor = out.spawnSensor;
  out.controller->_startBuildSensor = out.buildSensor;
  out.controller->_spawnStartPoint = out.spawnPoint;
  out.controller->_warehouse = out.warehouse;
  return out;
}

// Adds one station beside the belt and registers its machine with the conveyor's controller. The
// conveyor is const here, yet the controller behind its pointer is changed, so calling this twice
// with the same settings adds two machines.
StationParts BuildStation(const ConveyorParts& conveyor, const StationSettings& s) {
  BuildScope scope;
  StationParts out;
  out.part = s.part;
  out.buildTime = s.buildTime;
  out.palette = s.palette;
  // Stations are siblings of the conveyor, not children of it, so the conveyor must still be
  // parented to its line when this runs.
  Engine::Transform* line = conveyor.root->GetTransform().Parent();
  // The names are looked up by the numeric value of the part, so their order must follow the
  // enum's.
  static constexpr const char* kNames[] = {"Paint Station", "Wheels Station", "Glass Station", "Doors Station"};
  const int index = static_cast<int>(s.part);
  // The position is in the line's space, so the conveyor's start is added: a start at z = 2 and a
  // station 6 along the belt give z = 8. A part outside the table takes the first name.
  out.root = Engine::CreateChild(line, kNames[index >= 0 && index < 4 ? index : 0], conveyor.start + glm::vec3(s.side, 0.0f, s.alongBelt));
  Engine::Transform* station = &out.root->GetTransform();
  // The sensor belongs to the conveyor rather than the station, which puts it on the belt's centre
  // line, level with the machine but without its sideways offset.
  out.sensor = Sensor(&conveyor.root->GetTransform(), "ProductSensor", s.alongBelt, conveyor.sensorSize);
  if (s.model) out.model = s.model(station);
  Engine::Animator* animator = out.model ? out.model->GetComponentInChildren<Engine::Animator>(true) : nullptr;
  out.breakFX = BreakEffects(station);
  out.afterRepairFX = RepairEffect(station, "AfterRepairFX", {0.0f, 1.5f, 0.0f});

  if (s.part == LinePart::Paint) {
    auto* machine = out.root->AddComponent<PaintMachine>();
    machine->_buildTime = s.buildTime;
    machine->_productSensor = out.sensor;
    // The spray points from the machine at the product.
    GameObject* nozzle = Engine::CreateChild(station, "Spray", {-s.side * 0.5f, 1.4f, 0.0f});
    // The nozzle sits halfway back towards the belt: with a side offset of 2 it is at -1 from the
    // station. The target is converted to world space, 0.6 above the belt's centre line at this
    // station.
    nozzle->GetTransform().LookAt(conveyor.root->GetTransform().TransformPoint({0.0f, 0.6f, s.alongBelt}));
    Engine::ParticleSystem* spray = Engine::AddParticles(nozzle, kPaintSpray, s.paintColor);
    // The paint animation is made even without an animator, on the station's root, because it also
    // holds the spray.
    GameObject* animated = animator ? animator->GetGameObject() : out.root;
    auto* animation = animated->AddComponent<PaintMachineAnimation>();
    animation->_animator = animator;
    animation->_paintFx.push_back(spray);
    machine->_machineAnimation = animation;
    out.paintBlock = Engine::CreateChild(station, "PaintBlock", {0.0f, 0.3f, 0.0f});
    // The block starts flat, with zero height.
    out.paintBlock->GetTransform().SetLocalScale({1.0f, 0.0f, 1.0f});
    out.machine = machine;
  } else {
    AssemblePartMachine* machine = nullptr;
    if (s.part == LinePart::Wheels) machine = out.root->AddComponent<WheelsMachine>();
    else if (s.part == LinePart::Glass) machine = out.root->AddComponent<GlassMachine>();
    else {
      auto* doors = out.root->AddComponent<DoorsMachine>();
      doors->_hideDoorAfterGet = s.hideDoorAfterGet;
      machine = doors;
    }
    // The last-on-conveyor mark is passed to part machines only; the paint branch does not read
    // it.
    machine->_isLastOnConveyor = s.last;
    machine->_productSensor = out.sensor;
    machine->_shiftDistance = s.shiftDistance;
    machine->_shiftDuration = s.shiftDuration;
    machine->_partMoveDuration = s.partMoveDuration;
    machine->_partJumpPower = s.partJumpPower;
    out.partAnchor = Engine::CreateChild(station, "PartAnchor", s.partAnchor);
    machine->_partAnhor = out.partAnchor;
    // Without an animator a part machine gets no animation component and its pointer stays as
    // constructed.
    if (animator) {
      auto* animation = animator->GetGameObject()->AddComponent<AssembleAnimation>();
      machine->_assembleAnimation = animation;
    }
    out.machine = machine;
  }
  out.machine->_breakFX = out.breakFX;
  out.machine->_afterRepairFX = out.afterRepairFX;
  // The position in this list is the order in which machines are started, so the order of
  // BuildStation calls matters.
  conveyor.controller->_buildMachines.push_back(out.machine);
  return out;
}

// Equips a drop zone for a station made by BuildStation and returns the storage that takes its
// items. The result is nullptr, with nothing created, when the zone or the machine is missing.
IdleArcadeFramework::IPortableItemsReceiver<IdleArcadeFramework::PortableItem>* AddStationReceivers(
    GameObject* zone, StationParts& station, const StationReceiverSettings& s) {
  if (!zone || !station.machine) return nullptr;
  BuildScope scope;
  Engine::Transform* z = &zone->GetTransform();
  GameObject* landing = Engine::CreateChild(z, "LoadAnchor", s.loadAnchor);
  IdleArcadeFramework::PortableItemsReceiver* bunker = nullptr;
  // The machine's actual type decides the storage: a paint machine gets a tank with a tube, a part
  // machine gets a parts receiver.
  if (auto* paint = dynamic_cast<PaintMachine*>(station.machine)) {
    auto* tank = zone->AddComponent<PaintReceiver>();
    tank->_prefix = s.prefix;
    tank->_maxLoadCapacity = s.capacity;
    tank->_loadAnchor = landing;
    auto* tube = zone->AddComponent<MachinePaintTube>();
    tube->_paintReceiver = tank;
    tube->colorPalette = station.palette;
    // The block's component is added here, not in BuildStation, so a paint station without a drop
    // zone has only the plain object.
    if (station.paintBlock) tube->_paintBlock = station.paintBlock->AddComponent<PaintBlock>();
    // The machine needs both links: the tank as its storage and the tube, which itself points to
    // the same tank and draws on the station's palette.
    paint->_paintStorage = tank;
    paint->_paintTube = tube;
    bunker = tank;
  } else if (auto* machine = dynamic_cast<AssemblePartMachine*>(station.machine)) {
    auto* parts = zone->AddComponent<SimplePartsReceiver>();
    parts->_prefix = s.prefix;
    parts->_maxLoadCapacity = s.capacity;
    parts->_loadAnchor = landing;
    machine->_itemsStorage = parts;
    bunker = parts;
  }
  // Repair applies to both kinds of machine, so this sits after the branches and adds to the same
  // zone object as the storage.
  auto* repair = zone->AddComponent<RepairToolReceiver>();
  // Despite the field's name, it also receives paint machines.
  repair->_assemblePartMachine = station.machine;
  repair->_loadRepairToolPosition = Engine::CreateChild(z, "ToolAnchor", s.toolAnchor);
  // The burst shares the tool anchor's position, so it appears where the tool is placed.
  repair->_repairFX = RepairEffect(z, "RepairFX", s.toolAnchor);
  repair->_delayRepair = s.delayRepair;
  return bunker;
}
