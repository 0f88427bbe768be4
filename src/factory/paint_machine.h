#pragma once
// A line's paint station: on each build step it paints the product in front of it with the
// colour of the most recently poured can, over a fixed time, using one unit of paint. It never
// finishes a product (it is never the last in the chain).
#include "factory/assembly_line_buld_machine.h"
#include "factory/signal_links.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

class AssemblyLineSensor;
class AssemblyProduct;
class MachinePaintTube;
class PaintMachineAnimation;
namespace IdleArcadeFramework {
class PortableItemsReceiver;
}

class PaintMachine : public AssemblyLineBuldMachine {
 public:
  float _buildTime = 2.0f;                                              ///< seconds of painting one product
  AssemblyLineSensor* _productSensor = nullptr;                         ///< reports the product in front
  IdleArcadeFramework::PortableItemsReceiver* _paintStorage = nullptr;  ///< the tank
  MachinePaintTube* _paintTube = nullptr;
  PaintMachineAnimation* _machineAnimation = nullptr;                   ///< optional

  /// The finish callback is ignored: a paint station hands no product over.
  void StartBuild(BuildFinishCallback onBuildFinish) override;
  IMachineBunker* Bunker() override;
  AssemblyProduct* ProductOnBuild() const { return _productOnBuild.Get(); }
  void ProductReadyToBuild(AssemblyProduct* product) { _productOnBuild = product; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Task PaintStep();
  Engine::ObjectRef<AssemblyProduct> _productOnBuild;  ///< last product the sensor reported; never cleared
  Engine::RoutineHandle _buildTask;
  SignalLinks _links;
};
