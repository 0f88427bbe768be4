/*
 * Drives a hired helper between the stocks and bunkers of its machines. TaskProcess picks a
 * machine with FindTargetMachine and awaits ServMachine, or waits when none has room. Each walk
 * goes through WalkTo, which hands the target to the mover. NPCHelper starts this loop and ends it
 * by stopping the routines on this component.
 */
#include "helpers/npc_assemble_line_helper_ai.h"

#include "arcade/portable_items_receiver.h"
#include "helpers/npc_helper_movement.h"
#include "helpers/npc_items_loader.h"
#include "helpers/npc_items_unloader.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

void NPCAssembleLineHelperAI::Awake() {
  _mover = GetComponent<NPCHelperMovement>();
  _loader = GetComponent<NPCItemsLoader>();
  _unloader = GetComponent<NPCItemsUnloader>();
}

// The result points into _servicedMachines and is held across a whole service, so the list must
// not be changed while the loop runs.
const AssembleLineMachinePathModel* NPCAssembleLineHelperAI::FindTargetMachine() const {
  const AssembleLineMachinePathModel* best = nullptr;
  int bestCount = 0;
  for (const AssembleLineMachinePathModel& machine : _servicedMachines) {
    IdleArcadeFramework::PortableItemsReceiver* bunker = machine.UnloadReceiver;
    if (!bunker || bunker->Capacity() <= 0) continue;
    const int count = bunker->ItemsCount();
    // Counts of 3, 1 and 1 pick the second machine.
    if (!best || count < bestCount) {  // strictly fewer: the earlier machine keeps a tie
      best = &machine;
      bestCount = count;
    }
  }
  return best;
}

// With no mover or no point the walk ends at once and the caller carries on from where the helper
// stands.
Engine::Task NPCAssembleLineHelperAI::WalkTo(Engine::Transform* point) {
  if (!_mover || !point) co_return;
  co_await _mover->MoveOnPosition(point->Position());
}

Engine::Task NPCAssembleLineHelperAI::TaskProcess() {
  while (true) {
    if (const AssembleLineMachinePathModel* machine = FindTargetMachine()) {
      co_await ServMachine(machine);
      continue;
    }
    co_await MoveOnWaitPoint();
    const AssembleLineMachinePathModel* found = nullptr;
    while (!(found = FindTargetMachine())) co_await Engine::NextFrame();
    co_await Engine::NextFrame();  // the frame after one has room, it goes
    co_await ServMachine(found);
  }
}

Engine::Task NPCAssembleLineHelperAI::ServMachine(const AssembleLineMachinePathModel* machine) {
  if (!machine) co_return;
  co_await WalkTo(machine->LoadPoint);
  co_await Engine::WaitSeconds(_loadTime);
  co_await WalkTo(machine->UnloadPoint);
  co_await Engine::WaitSeconds(_unloadTime);
  // Counts every completed stay, even if no part changed hands.
  ++_services;
  // What the bunker had no room for is not carried about.
  if (_loader) _loader->DropAllItems();
}

Engine::Task NPCAssembleLineHelperAI::MoveOnWaitPoint() { co_await WalkTo(WaitPoint); }

// StopHelp awaits this after stopping the routines here, so it runs as part of the hire timer's
// routine.
Engine::Task NPCAssembleLineHelperAI::MoveOnHirePoint() {
  co_await WalkTo(_hirePoint);
  // The turn is not awaited: the caller continues while it is still running.
  if (_hirePoint) Engine::Tweens::Rotate(GetTransform(), _hirePoint->Rotation(), 1.0f).SetTarget(GetGameObject());
}
