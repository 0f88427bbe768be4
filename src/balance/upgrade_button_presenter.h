#pragma once
// The presenter of one upgrade row: builds the row's view model from the field's settings and
// stored entry and buys one step for coins. A presenter stays with its row for the dialog's
// life and is bound to another field when the dialog opens on another list.
#include <string>

#include "balance/upgrade_button_view.h"
#include "balance/upgrade_models.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace Gameplay::Balance {

class UpgradeButtonPresenter {
 public:
  /// Subscribes to the view's events and binds the row to the model's field.
  UpgradeButtonPresenter(UpgradeButtonView* view, UpgradeButtonPresenterModel model);
  ~UpgradeButtonPresenter();
  UpgradeButtonPresenter(const UpgradeButtonPresenter&) = delete;
  UpgradeButtonPresenter& operator=(const UpgradeButtonPresenter&) = delete;

  Engine::Signal<UpgradeButtonPresenter*> OnBuyUpgrade;

  /// Finds the field's settings and stored entry; redraws the row when it shows. The field's
  /// name is copied into the room the last one left, so binding again allocates nothing.
  void Bind(const UpgradeButtonPresenterModel& model) { Bind(model, model.FieldName); }
  /// The same with the field given apart (the model's own field name is not read).
  void Bind(const UpgradeButtonPresenterModel& model, const BalanceFieldNameModel& field);
  /// No field: the row offers nothing (a spare row, hidden).
  void Unbind();

  UpgradeButtonViewModel PrepareViewModel() const;
  /// Fills `into`, reusing its texts' room.
  void PrepareViewModel(UpgradeButtonViewModel& into) const;
  void UpdateView();
  /// The row was shown (it started or was enabled): it answers taps and redraws.
  void UpdateViewRequest();
  /// Buys one step when the coins cover the price; a row that cannot be bought shakes.
  void UpgradeByCoins();
  /// No provider gives rewards here: only redraws.
  void UpgradeByAds() { UpdateView(); }
  /// The row was hidden (its view disabled): it takes no taps and no redraws until shown again.
  void CloseButton();
  /// A tap on the row outside an active button: a row that cannot be bought shakes.
  void TapRow();
  /// Redraws when the row shows (the coins changed).
  void Refresh();

  /// One step can be bought now: a step is left and the coins cover it.
  bool CanBuy() const;
  /// "{0}" rounded to one decimal, halves away from zero, whole values without decimals.
  static std::string FormatValue(float value);
  /// A plain number: whole values without decimals, others as short as they print exactly.
  static std::string FormatStep(float value);
  /// The step count the row offers: trunc((to − from) ÷ step) in single precision; 0 when the
  /// step is not positive (or the quotient is no finite number).
  static int UpgradeSteps(const BalanceFieldSettingsModel& settings);
  /// Subscribed to its view, and the view shows: taps and coin changes reach the row.
  bool IsListening() const { return _listening && _shown; }
  const UpgradeButtonPresenterModel& Model() const { return _model; }

 private:
  void Unsubscribe();
  bool UpgradesLeft() const;

  Engine::ObjectRef<UpgradeButtonView> _view;
  UpgradeButtonPresenterModel _model;
  BalanceFieldSaveModel* _fieldData = nullptr;
  const BalanceFieldSettingsModel* _settings = nullptr;
  UpgradeButtonViewModel _drawn;  ///< the last model drawn: its texts' room is reused
  bool _listening = false;
  bool _shown = false;
};

}  // namespace Gameplay::Balance
