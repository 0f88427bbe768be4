#pragma once
// The presenter of one upgrade row: builds the row's view model from the field's settings and
// stored entry and buys one step for coins.
#include <string>

#include "balance/upgrade_button_view.h"
#include "balance/upgrade_models.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace Gameplay::Balance {

class UpgradeButtonPresenter {
 public:
  /// Subscribes to the view's four events and finds the field's settings and stored entry.
  UpgradeButtonPresenter(UpgradeButtonView* view, UpgradeButtonPresenterModel model);
  ~UpgradeButtonPresenter();
  UpgradeButtonPresenter(const UpgradeButtonPresenter&) = delete;
  UpgradeButtonPresenter& operator=(const UpgradeButtonPresenter&) = delete;

  Engine::Signal<UpgradeButtonPresenter*> OnBuyUpgrade;

  UpgradeButtonViewModel PrepareViewModel() const;
  void UpdateView();
  void UpdateViewRequest() { UpdateView(); }
  /// Buys one step when the coins cover the price.
  void UpgradeByCoins();
  /// No provider gives rewards here: only redraws.
  void UpgradeByAds() { UpdateView(); }
  /// Stops listening to the view (it was disabled).
  void CloseButton();

  /// "{0}" rounded to one decimal, halves away from zero, whole values without decimals.
  static std::string FormatValue(float value);
  /// A plain number: whole values without decimals, others as short as they print exactly.
  static std::string FormatStep(float value);
  /// The step count the row offers: trunc((to − from) ÷ step) in single precision; 0 when the
  /// step is not positive (or the quotient is no finite number).
  static int UpgradeSteps(const BalanceFieldSettingsModel& settings);
  bool IsListening() const { return _listening; }

 private:
  Engine::ObjectRef<UpgradeButtonView> _view;
  UpgradeButtonPresenterModel _model;
  BalanceFieldSaveModel* _fieldData = nullptr;
  const BalanceFieldSettingsModel* _settings = nullptr;
  bool _listening = false;
};

}  // namespace Gameplay::Balance
