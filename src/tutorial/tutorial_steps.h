#pragma once
// The steps of the tutorial (each a TutorialStep run by the director), and the tools tutorial's
// two help camera shots on a newly bought line's first breakdown.
#include <vector>

#include "factory/help_camera_model.h"
#include "platform/core/signal.h"
#include "tutorial/tutorial_step.h"

namespace Engine {
class Collider;
class Transform;
}  // namespace Engine
class AssemblyLine;
class AssemblyLineBuldMachine;

namespace Tutorials {

/// Paint: from its stock to the paint station. The wheels stock gives nothing meanwhile, so
/// the worker carries paint alone to the paint station.
class PaintTutorial : public TutorialStep {
 public:
  Engine::Transform* _stock = nullptr;
  Engine::Transform* _receiver = nullptr;
  Engine::Collider* _wheelsStockCollider = nullptr;  ///< the trigger volume of the wheels stock's pad
  Engine::Task StepProc(Tutorial* tutorial, StepEnd onEnd) override;
  const char* StepName() const override { return "PaintTutorial"; }
};

/// Wheels: from their stock to the wheels machine.
class WheelsTutorial : public TutorialStep {
 public:
  Engine::Transform* _stock = nullptr;
  Engine::Transform* _receiver = nullptr;
  Engine::Task StepProc(Tutorial* tutorial, StepEnd onEnd) override;
  const char* StepName() const override { return "WheelsTutorial"; }
};

/// Repair: from the tools stock to a machine. Ends with its end callback.
class RepairTutorial : public TutorialStep {
 public:
  Engine::Transform* _stock = nullptr;
  Engine::Transform* _receiver = nullptr;
  Engine::Task StepProc(Tutorial* tutorial, StepEnd onEnd) override;
  const char* StepName() const override { return "RepairTutorial"; }
};

/// Pay: to the shop's sell point, where the first client pays. Ends with its end callback.
class PayTutorial : public TutorialStep {
 public:
  Engine::Transform* _payPoint = nullptr;
  Engine::Task StepProc(Tutorial* tutorial, StepEnd onEnd) override;
  const char* StepName() const override { return "PayTutorial"; }
};

/// The parking row is full: to its sell point (set by the director before each run).
class FullParkZoneTutorial : public TutorialStep {
 public:
  Engine::Transform* PayPoint = nullptr;
  Engine::Task StepProc(Tutorial* tutorial, StepEnd onEnd) override;
  const char* StepName() const override { return "FullParkZoneTutorial"; }
};

/// On a line bought in this launch, the first breakdown of one of its machines shows the
/// machine, then the tools stock; a line restored from an earlier run shows nothing.
class ToolsTutorial : public Engine::Component {
 public:
  HelpCameraModel _machineCamera, _toolsCamera;
  AssemblyLine* _assemblyLine = nullptr;
  /// The line's machines: the first of them to break starts the shots.
  std::vector<AssemblyLineBuldMachine*> _buldMachines;
  Engine::Signal<> OnHelpCameraEnd;  ///< after both shots

  bool FirstActivation() const { return _firstActivation; }
  void MachineBreak();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Task ShowShots();
  void Unsubscribe();
  bool _firstActivation = false;
};

}  // namespace Tutorials
