#include "factory/assembly_line_buld_machine.h"

#include "platform/core/game_object.h"

namespace {
// Shown again even when already visible, so that its effects (particles that play when the
// object becomes active) replay.
void Replay(Engine::GameObject* fx) {
  if (!fx) return;
  if (fx->ActiveSelf()) fx->SetActive(false);
  fx->SetActive(true);
}
}  // namespace

void AssemblyLineBuldMachine::SetIsBreak(bool value) {
  _isBreak = value;
  if (value) MachineBreak();
  else MachineFix();
}

void AssemblyLineBuldMachine::MachineBreak() {
  if (_breakFX) _breakFX->SetActive(true);
  if (_afterRepairFX) _afterRepairFX->SetActive(false);
  OnMachineBreak.Invoke();
}

void AssemblyLineBuldMachine::MachineFix() {
  if (_breakFX) _breakFX->SetActive(false);
  Replay(_afterRepairFX);
  OnMachineFix.Invoke();
}
