/*
 * Runs the concrete guided steps as coroutines, most of them a walk to a stock, a second's pause
 * and a walk to a receiver. Each first awaits the base step, which stores the director that the
 * guides need. Apart from these, a one-shot listener on machine breakdowns plays two camera shots
 * in turn and then signals their end.
 */
#include "tutorial/tutorial_steps.h"

#include "factory/assembly_line.h"
#include "factory/assembly_line_buld_machine.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace Tutorials {

Engine::Task PaintTutorial::StepProc(Tutorial* tutorial, StepEnd) {
  co_await TutorialStep::StepProc(tutorial, nullptr);
  Engine::ObjectRef<Engine::Collider> wheels(_wheelsStockCollider);
  // Off across both walks and the pause, and back on only after the second guide ends.
  if (wheels) wheels->SetEnabled(false);
  co_await GuideTo(_stock);
  co_await Engine::WaitSeconds(1.0f);
  co_await GuideTo(_receiver);
  // Tested again because many frames have passed since the first test.
  if (wheels) wheels->SetEnabled(true);
}

Engine::Task WheelsTutorial::StepProc(Tutorial* tutorial, StepEnd) {
  co_await TutorialStep::StepProc(tutorial, nullptr);
  co_await GuideTo(_stock);
  co_await Engine::WaitSeconds(1.0f);
  co_await GuideTo(_receiver);
}

Engine::Task RepairTutorial::StepProc(Tutorial* tutorial, StepEnd onEnd) {
  co_await TutorialStep::StepProc(tutorial, nullptr);
  co_await GuideTo(_stock);
  co_await Engine::WaitSeconds(1.0f);
  co_await GuideTo(_receiver);
  if (onEnd) onEnd();
}

Engine::Task PayTutorial::StepProc(Tutorial* tutorial, StepEnd onEnd) {
  co_await TutorialStep::StepProc(tutorial, nullptr);
  co_await GuideTo(_payPoint);
  // A missing pay point makes the guide return at once, so the callback still runs.
  if (onEnd) onEnd();
}

Engine::Task FullParkZoneTutorial::StepProc(Tutorial* tutorial, StepEnd onEnd) {
  co_await TutorialStep::StepProc(tutorial, nullptr);
  co_await GuideTo(PayPoint);
  if (onEnd) onEnd();
}

// --- the tools tutorial ----------------------------------------------------------------------

void ToolsTutorial::Start() {
  // Read once here; a line that is not on its first activation never subscribes.
  _firstActivation = _assemblyLine && _assemblyLine->FistActivation();
  if (!_firstActivation) return;
  for (AssemblyLineBuldMachine* machine : _buldMachines)
    if (machine) machine->OnMachineBreak.Add([this] { MachineBreak(); }, this);
}

void ToolsTutorial::OnDestroy() { Unsubscribe(); }

void ToolsTutorial::Unsubscribe() {
  for (AssemblyLineBuldMachine* machine : _buldMachines)
    if (machine) machine->OnMachineBreak.RemoveKey(this);
}

void ToolsTutorial::MachineBreak() {
  if (!_firstActivation) return;
  // Cleared before anything else, so a second machine breaking cannot start the shots again.
  _firstActivation = false;
  Unsubscribe();
  StartRoutine(ShowShots());
}

Engine::Task ToolsTutorial::ShowShots() {
  co_await _machineCamera.Show();
  co_await _toolsCamera.Show();
  OnHelpCameraEnd.Invoke();
}

}  // namespace Tutorials
