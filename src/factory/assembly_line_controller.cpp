#include "factory/assembly_line_controller.h"

#include "factory/assembly_line_buld_machine.h"
#include "factory/assembly_line_product_spawner.h"
#include "factory/assembly_line_sensor.h"
#include "factory/assembly_product.h"
#include "factory/conveyer_belt_mover.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"

void AssemblyLineController::Initialize(AssemblyLine* assemblyLine) {
  if (_initialized) {
    if (_conveyerBelt && !IsBuilding()) _conveyerBelt->StartMove();
    return;
  }
  _initialized = true;
  _warehouseReadyPoint = _warehouse ? _warehouse->GetComponent<IIsReady>() : nullptr;
  _readyPoints.clear();
  _readyPoints.reserve(_buildMachines.size());
  bool lastSet = false;
  for (AssemblyLineBuldMachine* machine : _buildMachines) {
    if (!machine) continue;
    _readyPoints.push_back(machine);
    if (!lastSet && machine->IsLastInChain) {
      machine->ReadyCondition = _warehouseReadyPoint;
      lastSet = true;
    }
    _links.Add(machine->OnMachineFix, [this] { ++_repairsCount; }, this);
  }
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
  _assemblyLine = assemblyLine;
  if (_newProductSpawnSensor)
    _links.Add(_newProductSpawnSensor->OnProductTouch, [this](AssemblyProduct* p) { SpawnNewProduct(p); }, this);
  if (_startBuildSensor) _links.Add(_startBuildSensor->OnProductTouch, [this](AssemblyProduct* p) { StartBuildSensor(p); }, this);
  if (_spawner) _spawner->Initialize();
  SpawnNewProduct(nullptr);
  if (_conveyerBelt) _conveyerBelt->StartMove();
}

void AssemblyLineController::OnDestroy() { _links.RemoveAll(); }

int AssemblyLineController::BrokenCount() const {
  int broken = 0;
  for (AssemblyLineBuldMachine* machine : _buildMachines) broken += machine && machine->IsBreak() ? 1 : 0;
  return broken;
}

void AssemblyLineController::SpawnNewProduct(AssemblyProduct*) {
  if (!_spawner) return;
  AssemblyProduct* product = _spawner->SpawnProduct();
  if (!product) return;
  if (_spawnStartPoint) {
    const Engine::Transform& at = _spawnStartPoint->GetTransform();
    product->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
  }
  if (_conveyerBelt) _conveyerBelt->AddProductOnBelt(product->GetGameObject());
}

void AssemblyLineController::StartBuildSensor(AssemblyProduct*) {
  if (_conveyerBelt) _conveyerBelt->StopMove();
  // One step at a time: a product pushed into the sensor during a step waits for the next.
  if (IsBuilding()) return;
  _buildStep = StartRoutine(BuildStep());
}

Engine::Task AssemblyLineController::BuildStep() {
  // The machine at the build position has a sensor of its own in the same place, and the
  // physics step reports the two touches in no fixed order: the machines start in the next
  // frame, once each of them has heard of the product in front of it. Started at once, the last
  // machine could still hold the product before (or none, for a line's first), skip the build
  // and let the new product ride on past the end of the belt, never built or sold.
  co_await Engine::NextFrame();
  // Every machine starts at once; they work in parallel.
  for (AssemblyLineBuldMachine* machine : _buildMachines)
    if (machine) machine->StartBuild([this](AssemblyProduct* p) { OnMachineBuildFinish(p); });
  co_await WaitAllMachinesReady();
  if (_conveyerBelt) _conveyerBelt->StartMove();
}

Engine::Task AssemblyLineController::WaitAllMachinesReady() {
  bool allReady;
  do {
    allReady = true;
    for (IIsReady* point : _readyPoints)  // every point is asked, no early exit
      if (!point->IsReady()) allReady = false;
    co_await Engine::WaitMilliseconds(ReadyCheckMilliseconds);
  } while (!allReady);
}

void AssemblyLineController::OnMachineBuildFinish(AssemblyProduct* product) {
  ++_builtCount;
  OnProductBuilt.Invoke(product);
  if (_events) {
    GameFramework::GameEvents::ProductBuild record;
    record.Stage = product ? product->StageProductType() : GameStagesType::unknown;
    _events->SetEvent(std::move(record));
  }
}
