#pragma once
// A station that mounts one part per product: it waits for a part in its bunker, plays its
// mounting animation, carries the part from the bunker to its anchor, puts it in, shifts the
// product and asks it to show the new part. The last machine of a line also holds the finished
// product until the warehouse can take it.
//
// Variants, by the request they make of the product: WheelsMachine, GlassMachine, DoorsMachine.
#include "factory/assembly_line_buld_machine.h"
#include "factory/signal_links.h"
#include "platform/tasks/task.h"

namespace Engine {
class GameObject;
}
namespace IdleArcadeFramework {
class PortableItem;
class PortableItemsReceiver;
}  // namespace IdleArcadeFramework
class AssembleAnimation;
class AssemblyLineSensor;
class AssemblyProduct;

class AssemblePartMachine : public AssemblyLineBuldMachine {
 public:
  float _shiftDistance = 0.0f;                 ///< metres the product moves up its parent's y after the part is in
  float _shiftDuration = 0.3f;                 ///< seconds of that shift
  Engine::GameObject* _partAnhor = nullptr;    ///< where the part is held while mounted; optional
  float _partMoveDuration = 0.3f;              ///< seconds of the part's flight from the bunker to the anchor
  float _partJumpPower = 0.5f;                 ///< metres of arc of that flight; 0 = straight
  AssemblyLineSensor* _productSensor = nullptr;                 ///< reports the product in front
  IdleArcadeFramework::PortableItemsReceiver* _itemsStorage = nullptr;  ///< the bunker
  AssembleAnimation* _assembleAnimation = nullptr;              ///< optional, see BuildProcess
  bool _isLastOnConveyor = false;              ///< becomes IsLastInChain when the machine is created

  void StartBuild(BuildFinishCallback onBuildFinish) override;
  IMachineBunker* Bunker() override;
  AssemblyProduct* ProductOnBuild() const { return _productOnBuild.Get(); }
  void ProductReadyToBuild(AssemblyProduct* product) { _productOnBuild = product; }

  // Moments of the mounting animation.
  virtual void GetPart() { _canGetPart = true; }
  virtual void SetPart() { _canSetPart = true; }

 protected:
  void Awake() override;
  void OnDestroy() override;

  virtual void AfterPartConnected(IdleArcadeFramework::PortableItem* part) {}
  virtual Engine::Task BuildProcess();
  /// Asks the product to show the new part (the variants).
  virtual void SetPartInProduct() {}
  virtual void SetPartInProductComplete() {}

  Engine::ObjectRef<AssemblyProduct> _productOnBuild;  ///< last product the sensor reported; never cleared
  BuildFinishCallback _onBuildFinish;
  bool _canGetPart = false;
  bool _canSetPart = false;

 private:
  Engine::Task BuildStep();
  Engine::RoutineHandle _buildTask;
  SignalLinks _links;
};

class WheelsMachine : public AssemblePartMachine {
 protected:
  void SetPartInProduct() override;
};

class GlassMachine : public AssemblePartMachine {
 protected:
  void SetPartInProduct() override;
};

class DoorsMachine : public AssemblePartMachine {
 public:
  bool _hideDoorAfterGet = false;  ///< hide the carried part as soon as it is on its way to the anchor

 protected:
  void AfterPartConnected(IdleArcadeFramework::PortableItem* part) override;
  void SetPartInProduct() override;
};
