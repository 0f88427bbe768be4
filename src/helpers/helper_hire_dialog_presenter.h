#pragma once
// The hire dialog's presenter: shows an offer, hires on the hire button when the coins cover
// the price, and lets go of the offer when the view closes. While shown, the hire button
// follows the coins (a sale meanwhile lights it up). The HUD keeps one for the level and opens
// each offer through it, so that opening the dialog in play allocates nothing.
#include "helpers/helper_hire_models.h"
#include "platform/core/object.h"

namespace GameFramework {
class PlayerData;
}
class HireHelperDialogView;

class HelperHireDialogPresenter {
 public:
  /// Resolves the player record (the global registry's unless given) and listens to the view
  /// with the offer `model`.
  HelperHireDialogPresenter(HireHelperDialogView* view, HelperHirePresenterModel model,
                            GameFramework::PlayerData* playerData = nullptr);
  /// Takes a new offer and listens to the view again (after a close).
  void Open(const HelperHirePresenterModel& model);
  ~HelperHireDialogPresenter();
  HelperHireDialogPresenter(const HelperHireDialogPresenter&) = delete;
  HelperHireDialogPresenter& operator=(const HelperHireDialogPresenter&) = delete;

  /// A fresh model: the price and time of the offer, interactable when the coins cover it.
  HelperHireDialogModel DialogModel() const;
  /// Shows the view with DialogModel.
  void Show();
  /// With enough coins: takes the price, records the hire, starts the helper, hides the view.
  void HireNPC();
  /// The view closed: the offer is over; its buttons and the coins no longer reach it.
  void CloseDialog();
  bool IsOpen() const { return _listening; }

 private:
  Engine::ObjectRef<HireHelperDialogView> _view;
  HelperHirePresenterModel _model;
  GameFramework::PlayerData* _playerData = nullptr;
  bool _subscribed = false;
  bool _listening = false;
};
