#pragma once
// Builders of a line's working parts, as content lays them out: the conveyor with its product
// supply and sensors, the stations beside it, and the receivers on a station's drop zone. They
// make and wire the logic components and their effects; the models (a station's animated look,
// a product's parts) come from content through the settings.
//
//   ConveyorParts belt = BuildConveyor(&line->GetTransform(), conveyorSettings);
//   StationParts paint = BuildStation(belt, {.part = LinePart::Paint, .alongBelt = 6, ...});
//   BuildDropZone(..., [&](GameObject* zone) { return AddStationReceivers(zone, paint, receiverSettings); });
//
// Positions are in the line's own space: the belt runs along the line's +z from `start`.
#include <functional>

#include <glm/glm.hpp>

#include "arcade/portable_items_receiver.h"
#include "balance/balance_fields.h"
#include "lines/assembly_line_definition.h"
#include "platform/core/world.h"

class AssemblyLineBuldMachine;
class AssemblyLineController;
class AssemblyLineProductSpawner;
class AssemblyLineSensor;
class ColorsPalette;
class ConveyerBeltMover;
class IMachineBunker;
class RepairToolReceiver;

struct ConveyorSettings {
  glm::vec3 start{0, 0, -12};              ///< where products appear, line space, metres
  float moveSpeed = 1.0f;                  ///< metres per second [Limit: >= 0]
  float productSpacing = 3.0f;             ///< metres between products on the belt [Limit: > 0]
  float buildPosition = 12.0f;             ///< metres from `start` to the product at the last station
  glm::vec3 sensorSize{1.6f, 1.2f, 0.2f};  ///< trigger volumes across the belt, metres
  Engine::Prefab product;                  ///< AssemblyProduct with its look and a collider
  int poolSize = 8;                        ///< products made when the line opens [Limit: >= 1]
  Engine::GameObject* warehouse = nullptr; ///< carries the warehouse's IIsReady; a sale-at-once stand-in when absent
};

struct ConveyorParts {
  Engine::GameObject* root = nullptr;       ///< the belt's frame; its children are the products riding
  Engine::GameObject* spawnPoint = nullptr;
  ConveyerBeltMover* belt = nullptr;
  AssemblyLineProductSpawner* spawner = nullptr;
  AssemblyLineSensor* spawnSensor = nullptr;
  AssemblyLineSensor* buildSensor = nullptr;
  AssemblyLineController* controller = nullptr;
  Engine::GameObject* warehouse = nullptr;
  glm::vec3 sensorSize{0.0f};
  glm::vec3 start{0.0f};
};

/// The belt, its product pool, the spawn and build sensors and the controller.
ConveyorParts BuildConveyor(Engine::Transform* line, const ConveyorSettings& settings);

struct StationSettings {
  Gameplay::LinePart part = Gameplay::LinePart::Paint;
  float alongBelt = 12.0f;        ///< metres from the belt's start to the product in front of the station
  float side = -2.2f;             ///< metres across the belt (line x) to the machine
  bool last = false;              ///< the last station: it hands finished products to the warehouse
  float buildTime = 2.0f;         ///< seconds of painting one product (paint)
  float shiftDistance = 0.0f;     ///< metres the product moves up after a part is in
  float shiftDuration = 0.3f;     ///< seconds of that move
  float partMoveDuration = 0.35f; ///< seconds of the part's flight from the bunker to the machine's arm
  float partJumpPower = 0.6f;     ///< metres of arc of that flight
  bool hideDoorAfterGet = false;  ///< doors: hide the carried part on its way
  glm::vec3 partAnchor{0.0f, 1.6f, 0.0f};   ///< where the part is held, relative to the machine
  const ColorsPalette* palette = nullptr;   ///< paint: the line's can colours
  /// Builds the station's look under its root; an Animator found in it plays the "start"
  /// trigger, and its events "ReadyToGetPart"/"ReadyToPutItem" (parts) or "EnablePaint"/
  /// "DisablePaint" (paint) drive the station. Without an animator a part station mounts at
  /// once and a paint station sprays for its whole build time.
  std::function<Engine::GameObject*(Engine::Transform* parent)> model;
  glm::vec4 paintColor{1, 1, 1, 1};         ///< spray colour before the first can
};

struct StationParts {
  Engine::GameObject* root = nullptr;
  AssemblyLineBuldMachine* machine = nullptr;
  AssemblyLineSensor* sensor = nullptr;       ///< reports the product in front
  Engine::GameObject* model = nullptr;
  Engine::GameObject* partAnchor = nullptr;   ///< part stations
  Engine::GameObject* breakFX = nullptr;      ///< shown while broken: smoke and sparks; put a tool icon under it
  Engine::GameObject* afterRepairFX = nullptr;
  Engine::GameObject* paintBlock = nullptr;   ///< paint: scaled in height by the fill; put the tank window's look under it
  Gameplay::LinePart part = Gameplay::LinePart::Paint;
  float buildTime = 2.0f;
  const ColorsPalette* palette = nullptr;
};

/// A station beside the belt; add it to the controller's machines in belt order (this does).
StationParts BuildStation(const ConveyorParts& conveyor, const StationSettings& settings);

struct StationReceiverSettings {
  Gameplay::Balance::BalanceFieldPrefix prefix = Gameplay::Balance::BalanceFieldPrefix::none;  ///< "Capacity" group
  float capacity = 5.0f;                       ///< parts or paint units until the balance binds its own
  glm::vec3 loadAnchor{0.0f, 0.4f, 0.0f};      ///< where parts land (and the pile grows up from), zone space
  glm::vec3 toolAnchor{0.0f, 1.2f, 0.0f};      ///< where a repair tool lands, zone space
  float delayRepair = 0.5f;                    ///< seconds from a tool's arrival to the repair
};

/// Puts the station's bunker (or paint tank and its tube) and its repair receiver on the drop
/// zone's object, wires them to the machine, and returns the bunker for the zone.
IdleArcadeFramework::IPortableItemsReceiver<IdleArcadeFramework::PortableItem>* AddStationReceivers(
    Engine::GameObject* zone, StationParts& station, const StationReceiverSettings& settings);
