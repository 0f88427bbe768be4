#include "factory/assembly_line_break_controller.h"

#include <algorithm>

#include "factory/assembly_line.h"
#include "factory/assembly_line_controller.h"
#include "factory/machine_interfaces.h"
#include "platform/core/game_object.h"
#include "platform/device/random.h"

AssemblyLineBreakController::AssemblyLineBreakController() {
  BalanceField(Gameplay::Balance::BalanceFieldNames::Endurance, _breakAfterBuildCircles);
}

void AssemblyLineBreakController::Awake() {
  _assemblyLine = GetComponent<AssemblyLine>();
  // Subscribed when created, so it hears each product before the line sends it away.
  if (AssemblyLineController* controller = _assemblyLine ? _assemblyLine->LineController() : nullptr)
    _links.Add(controller->OnProductBuilt, [this](AssemblyProduct* p) { ProductBuild(p); }, this);
  // Balance fields are bound later, when the component starts: the first draw uses the designer value.
  _countCirclesToBeak = GetCirclesToBeak();
}

namespace {
// Active once `root` is: every object from it up to `root` is active itself. (While the line is
// being activated its children are enabled after it, so their own hierarchy flags lag behind.)
bool ActiveUnder(const Engine::GameObject* object, const Engine::GameObject* root) {
  for (const Engine::Transform* t = &object->GetTransform(); t; t = t->Parent()) {
    if (!t->GetGameObject()->ActiveSelf()) return false;
    if (t->GetGameObject() == root) return true;
  }
  return false;
}
}  // namespace

void AssemblyLineBreakController::OnEnable() {
  _machines.clear();
  GetGameObject()->GetComponentsInChildren<IIsCanBreak>(_machines, true);
  std::erase_if(_machines, [this](IIsCanBreak* m) {
    auto* c = dynamic_cast<Engine::Component*>(m);
    return !c || !ActiveUnder(c->GetGameObject(), GetGameObject());
  });
}

void AssemblyLineBreakController::OnDestroy() { _links.RemoveAll(); }

int AssemblyLineBreakController::GetCirclesToBeak() const {
  const int endurance = static_cast<int>(_breakAfterBuildCircles);
  const int draw = Engine::Random::Global().Range(endurance - _breakRandomDeviation, endurance + _breakRandomDeviation);
  // An endurance below the deviation could draw below zero, and a countdown that starts below
  // zero would never reach it: such a line breaks on its next product instead.
  return std::max(draw, 0);
}

void AssemblyLineBreakController::ProductBuild(AssemblyProduct*) {
  if (_countCirclesToBeak != 0) {
    --_countCirclesToBeak;
    return;
  }
  BreakLine();
  _countCirclesToBeak = GetCirclesToBeak();
}

void AssemblyLineBreakController::BreakLine() {
  for (IIsCanBreak* machine : _machines) machine->SetIsBreak(true);
}
