/*
 * Capacity offers a place while the machine is broken; Load gives the tool back to its pool and
 * starts the timed Repair routine, which ends by clearing the broken state.
 */
#include "factory/repair_tool_receiver.h"

#include "arcade/portable_item.h"
#include "factory/assembly_line_buld_machine.h"
#include "platform/core/game_object.h"

std::int32_t RepairToolReceiver::Capacity() { return _assemblePartMachine && _assemblePartMachine->IsBreak() ? 1 : 0; }

void RepairToolReceiver::Load(IdleArcadeFramework::PortableItem* item) {
  if (item) item->ReturnToPool();
  StartRoutine(Repair());
}

Engine::Task RepairToolReceiver::Repair() {
  if (_repairFX) _repairFX->SetActive(true);
  // Seconds become whole milliseconds: 0.5 gives 500.
  co_await Engine::WaitMilliseconds(static_cast<int>(_delayRepair * 1000.0f));
  if (_repairFX) _repairFX->SetActive(false);
  if (_assemblePartMachine) _assemblePartMachine->SetIsBreak(false);  // hides the break effect, shows the repair's
}
