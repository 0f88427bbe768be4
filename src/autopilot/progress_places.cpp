/*
 * Looks up the level objects the way forward needs and answers questions about them. Find() does
 * the scene walk and stores references; the getters only read these, and each can give null once
 * its object is gone, which ProgressGoals::Tick uses on the factory to know when to call Find()
 * again. Buy buttons are stored by their line's index in the definition table, and Reserve()
 * relies on the factory numbering its lines the same way.
 */
#include "autopilot/progress_places.h"

#include "helpers/hire_helper_dialog_view.h"

#include <algorithm>

#include "arcade/ground_button.h"
#include "balance/upgrade_dialog_view.h"
#include "balance/upgrade_ground_button_controller.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "lines/assembly_line_definition.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/new_production_popup_view.h"

namespace Autopilot {

bool Showing(const Engine::Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }

ProgressPlaces::ProgressPlaces() : _buyButtons(Gameplay::AssemblyLineDefinitions().size()) {
  _pads.reserve(8);
  _padScratch.reserve(8);
  _buyScratch.reserve(8);
}

// Passes true so that hidden objects are found too. The index is the definition's distance from
// the start of the table: the third line's button goes to entry 2. Entries are emptied first, so a
// line without a button keeps no old one.
void ProgressPlaces::Find(Engine::World& world) {
  for (auto& b : _buyButtons) b = {};
  _buyScratch.clear();
  world.FindObjectsOfType(_buyScratch, true);
  const auto lines = Gameplay::AssemblyLineDefinitions();
  for (GroundButtonBuyController* b : _buyScratch)
    if (const auto* def = Gameplay::FindAssemblyLineDefinition(b->ButtonTag()))
      _buyButtons[static_cast<std::size_t>(def - lines.data())] = b;
  _pads.clear();
  _padScratch.clear();
  world.FindObjectsOfType(_padScratch, true);
  for (UpgradePad* p : _padScratch)
    if (p->Controller()) _pads.push_back(p);
  _factory = world.FindObjectOfType<Factory>(true);
  _popup = world.FindObjectOfType<NewProductionPopupView>(true);
  _dialog = world.FindObjectOfType<Gameplay::Balance::UpgradeDialogView>(true);
  _hireDialog = world.FindObjectOfType<HireHelperDialogView>(true);
}

UpgradePad* ProgressPlaces::Pad(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < _pads.size() ? _pads[static_cast<std::size_t>(index)].Get()
                                                                      : nullptr;
}

GroundButtonBuyController* ProgressPlaces::ShowingBuyButton() const {
  for (const auto& ref : _buyButtons) {
    GroundButtonBuyController* b = ref.Get();
    if (Showing(b) && b->Interactable() && b->Price() > 0) return b;
  }
  return nullptr;
}

int ProgressPlaces::Reserve() const {
  Factory* factory = _factory.Get();
  for (std::size_t i = 0; i < _buyButtons.size(); ++i) {
    AssemblyLine* line = factory ? factory->Line(static_cast<int>(i)) : nullptr;
    GroundButtonBuyController* b = _buyButtons[i].Get();
    if (!line || line->IsActive() || !b) continue;
    return std::max(0, b->Price());
  }
  return 0;
}

}  // namespace Autopilot
