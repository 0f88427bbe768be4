#pragma once
// The places of the way forward, found by component type: each line's buy button (by the line
// table's order), the upgrade pads, the factory, the new-production popup and the upgrade
// dialog. They are built with the level and only shown and hidden afterwards, so they are
// found once per level.
#include <vector>

#include "platform/core/object.h"

namespace Engine {
class World;
class Component;
}  // namespace Engine
namespace Gameplay::Balance {
class UpgradeGroundButtonController;
class UpgradeDialogView;
}  // namespace Gameplay::Balance
namespace IdleArcadeFramework {
template <class T> class GroundButton;
}
class Factory;
class GroundButtonBuyController;
class NewProductionPopupView;
class HireHelperDialogView;

namespace Autopilot {

using UpgradePad = IdleArcadeFramework::GroundButton<Gameplay::Balance::UpgradeGroundButtonController>;

/// Whether a component's object shows.
bool Showing(const Engine::Component* c);

class ProgressPlaces {
 public:
  ProgressPlaces();
  /// Looks for the places anew (a walk of the scene).
  void Find(Engine::World& world);

  /// The buy button on show that can be paid now, if any.
  GroundButtonBuyController* ShowingBuyButton() const;
  /// Coins set aside for the next line to buy: the remaining price of the first line in the
  /// factory's order that is not open (its button keeps its price while hidden, so the saving
  /// starts before its stage is done).
  int Reserve() const;

  const std::vector<Engine::ObjectRef<UpgradePad>>& Pads() const { return _pads; }
  UpgradePad* Pad(int index) const;
  Factory* TheFactory() const { return _factory.Get(); }
  NewProductionPopupView* Popup() const { return _popup.Get(); }
  Gameplay::Balance::UpgradeDialogView* Dialog() const { return _dialog.Get(); }
  HireHelperDialogView* HireDialog() const { return _hireDialog.Get(); }

 private:
  std::vector<Engine::ObjectRef<GroundButtonBuyController>> _buyButtons;  ///< one per line of the table
  std::vector<Engine::ObjectRef<UpgradePad>> _pads;
  Engine::ObjectRef<Factory> _factory;
  Engine::ObjectRef<NewProductionPopupView> _popup;
  Engine::ObjectRef<Gameplay::Balance::UpgradeDialogView> _dialog;
  Engine::ObjectRef<HireHelperDialogView> _hireDialog;
  std::vector<GroundButtonBuyController*> _buyScratch;
  std::vector<UpgradePad*> _padScratch;
};

}  // namespace Autopilot
