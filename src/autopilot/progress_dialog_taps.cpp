// The taps of the way forward on the HUD: closing the new-production popup, and in the upgrade
// dialog buying what pays back on the visited pad's lists, a step at a time (each step's price
// is judged anew), then closing it. The rows, tabs and buttons are tapped at the centre of
// their widgets' screen rectangles, read from the dialog's views, so a new layout of the dialog
// needs no change here.
#include "arcade/ground_button.h"
#include "autopilot/progress_goals.h"
#include "balance/upgrade_button_view.h"
#include "balance/upgrade_dialog_view.h"
#include "balance/upgrade_ground_button_controller.h"
#include "helpers/hire_helper_dialog_view.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "stages/new_production_popup_view.h"

namespace Autopilot {

using namespace Gameplay::Balance;

bool ProgressGoals::DialogShowing() const {
  return Showing(_places.Popup()) || Showing(_places.Dialog()) || Showing(_places.HireDialog());
}

bool ProgressGoals::Tappable(Engine::Selectable* s) const {
  return s && s->GetGameObject()->ActiveInHierarchy() && s->IsInteractable() &&
         s->GetGameObject()->GetComponent<Engine::Widget>();
}

bool ProgressGoals::TapOn(Engine::Selectable* s, glm::vec2* at) {
  if (!Tappable(s)) return false;
  *at = s->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect().Center();
  _nextTap = _world.TimeSinceStart() + _settings.tapPause;
  return true;
}

bool ProgressGoals::TapDue(glm::vec2* at) {
  const double now = _world.TimeSinceStart();
  NewProductionPopupView* popup = _places.Popup();
  UpgradeDialogView* dialog = _places.Dialog();
  _popupSince = Showing(popup) ? (_popupSince < 0 ? now : _popupSince) : -1;
  _dialogSince = Showing(dialog) ? (_dialogSince < 0 ? now : _dialogSince) : -1;
  if (now < _nextTap) return false;
  if (_wanted.list) {  // the last tap on a row: did it buy a step?
    if (UpgradeEconomics::StepsBought(_wanted) > _wantedSteps) ++_stats.upgrades;
    _wanted = {};
  }

  if (_popupSince >= 0 && now - _popupSince >= _settings.dialogSettle) {
    if (TapOn(popup->GetGameObject()->GetComponentInChildren<Engine::Button>(), at)) {
      ++_stats.popupsClosed;
      return true;
    }
    return false;
  }
  // The hire dialog of the pad the hiring goal went to, while the hire still pays: hired
  // (once; its button takes no press while the coins are short). Any other, opened by a stop on
  // its pad on the way somewhere else: refused.
  HireHelperDialogView* hire = _places.HireDialog();
  _hireDialogSince = Showing(hire) ? (_hireDialogSince < 0 ? now : _hireDialogSince) : -1;
  if (_hireDialogSince >= 0) {
    if (now - _hireDialogSince < _settings.dialogSettle) return false;
    if (_hiring.WantsHireTap() && TapOn(hire->_hireButton, at)) {
      _hiring.HireTapped();
      return true;
    }
    return TapOn(hire->_refuseButton, at);
  }
  if (_dialogSince < 0 || now - _dialogSince < _settings.dialogSettle) return false;

  // A dialog opened by a walk across a pad that was not the goal is closed.
  UpgradePad* pad = _visit == Visit::Upgrade ? _places.Pad(_visitPad) : nullptr;
  UpgradeOffer offer;
  if (pad && _economics.BestOffer(pad->Controller(), &offer)) {
    UpgradePanelView* panel = offer.playerList ? dialog->PlayerUpgradePanelView() : dialog->AssembleUpgradePanelView();
    if (offer.playerList != dialog->PlayerTabInFront())
      return TapOn(offer.playerList ? static_cast<Engine::Selectable*>(dialog->_playerSelect) : dialog->_assembleSelect, at);
    if (panel && offer.row < static_cast<int>(panel->UpgradeButtons().size())) {
      UpgradeButtonView* row = panel->UpgradeButtons()[static_cast<std::size_t>(offer.row)];
      if (row && TapOn(row->_upgradeByCoinsButton, at)) {
        _wanted = offer;
        _wantedSteps = UpgradeEconomics::StepsBought(offer);
        return true;
      }
    }
  }
  return TapOn(dialog->_closeDialogButton, at);
}

}  // namespace Autopilot
