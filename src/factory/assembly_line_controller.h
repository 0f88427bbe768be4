#pragma once
// Runs one line's cycle: products are spawned at the head of the belt, the belt carries them
// forward, and when the leading one reaches the build position the belt stops, every machine
// works on the product in front of it, and the belt moves on once every machine reports ready
// at a 300 ms check. The last machine hands the finished product over (OnProductBuilt, then the
// bus record ProductBuild).
#include <vector>

#include "factory/machine_interfaces.h"
#include "factory/signal_links.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/tasks/task.h"

class AssemblyLine;
class AssemblyLineBuldMachine;
class AssemblyLineProductSpawner;
class AssemblyLineSensor;
class AssemblyProduct;
class ConveyerBeltMover;
namespace GameFramework {
class Events;
}
namespace Engine {
class GameObject;
}

class AssemblyLineController : public Engine::Component {
 public:
  static constexpr int ReadyCheckMilliseconds = 300;  ///< period of the readiness check of a stopped line

  AssemblyLineProductSpawner* _spawner = nullptr;
  ConveyerBeltMover* _conveyerBelt = nullptr;
  AssemblyLineSensor* _newProductSpawnSensor = nullptr;  ///< a product entering it spawns the next one
  AssemblyLineSensor* _startBuildSensor = nullptr;       ///< at the build position: a product entering it starts a step
  Engine::GameObject* _spawnStartPoint = nullptr;        ///< where new products appear (position and rotation)
  std::vector<AssemblyLineBuldMachine*> _buildMachines;  ///< in the order they are started
  Engine::GameObject* _warehouse = nullptr;              ///< carries the IIsReady of the finished-goods warehouse

  /// Raised for each finished product, before ProductBuild reaches the bus.
  Engine::Signal<AssemblyProduct*> OnProductBuilt;

  /// Starts the line once it has risen: wires the machines, spawns the first product and
  /// starts the belt. Called again (after the line was hidden and shown), it only restarts the belt.
  void Initialize(AssemblyLine* assemblyLine);
  bool IsInitialized() const { return _initialized; }
  AssemblyLine* Line() const { return _assemblyLine; }

  // What a report of the line reads.
  bool IsBuilding() const { return IsRoutineRunning(_buildStep); }
  int BuiltCount() const { return _builtCount; }      ///< products that left the last machine since launch
  int RepairsCount() const { return _repairsCount; }  ///< machine repairs since launch
  int BrokenCount() const;                            ///< machines broken now

 protected:
  void OnDestroy() override;

 private:
  void SpawnNewProduct(AssemblyProduct* touchedProduct);
  void StartBuildSensor(AssemblyProduct* touchedProduct);
  Engine::Task BuildStep();
  Engine::Task WaitAllMachinesReady();
  void OnMachineBuildFinish(AssemblyProduct* product);

  AssemblyLine* _assemblyLine = nullptr;
  std::vector<IIsReady*> _readyPoints;
  Engine::ObjectRef<IIsReady> _warehouseReadyPoint;
  GameFramework::Events* _events = nullptr;
  Engine::RoutineHandle _buildStep;
  bool _initialized = false;
  int _builtCount = 0;
  int _repairsCount = 0;
  SignalLinks _links;
};
