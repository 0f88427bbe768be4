#pragma once
// Base of every station of a line (part machines and the paint station): readiness, breakdown
// and repair, and the build step the line controller starts.
#include "factory/machine_interfaces.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace Engine {
class GameObject;
}

class AssemblyLineBuldMachine : public Engine::Component, public IAssemblyLineBuldMachine {
 public:
  /// Extra condition before the machine may finish a step; the controller sets the warehouse
  /// on the last machine.
  Engine::ObjectRef<IIsReady> ReadyCondition;
  bool IsLastInChain = false;
  Engine::Signal<> OnMachineBreak;
  Engine::Signal<> OnMachineFix;
  Engine::GameObject* _breakFX = nullptr;        ///< shown while broken (smoke, sparks, tool icon); optional
  Engine::GameObject* _afterRepairFX = nullptr;  ///< shown after a repair; optional

  /// Ready from its own work and not broken.
  bool IsReady() const override { return _isReady && !_isBreak; }
  bool IsBreak() const override { return _isBreak; }
  void SetIsBreak(bool value) override;
  virtual void MachineBreak();
  virtual void MachineFix();
  void StartBuild(BuildFinishCallback onBuildFinish) override {}
  void AdditionalCondition(IIsReady* condition) { ReadyCondition = condition; }

  /// The bunker or tank the machine takes from, for counters and reports; none by default.
  virtual IMachineBunker* Bunker() { return nullptr; }

 protected:
  bool _isReady = true;
  bool _isBreak = false;
};
