/*
 * Keeps one upgrade row in step with the balance service and the player's coins. The constructor
 * subscribes to the view's signals and then binds a field, which looks up its settings and its
 * stored entry; each draw rebuilds one reused view model from these two and hands it to the view.
 * Shown state gates taps and refreshes: showing the row sets it, disabling the row clears it. A
 * purchase asks the service for the step first, takes the coins second and announces itself last.
 */
#include "balance/upgrade_button_presenter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "balance/balance_service.h"
#include "persistence/game_coins.h"

namespace Gameplay::Balance {

namespace {
constexpr std::size_t kNameRoom = 32;  ///< field names and texts up to this fit without growing

/// FormatStep into a buffer; returns the length.
int PrintStep(float value, char (&b)[32]) {
  // The 1e9 bound keeps the cast well inside the range of long long. So 15.0 prints as "15", while
  // 0.5 and any NaN fall through to %g.
  if (std::nearbyint(value) == value && std::abs(value) < 1e9f)
    return std::snprintf(b, sizeof b, "%lld", static_cast<long long>(value));
  return std::snprintf(b, sizeof b, "%g", static_cast<double>(value));
}
// Scaling by ten first puts the tie on a half: 2.25 becomes 22.5, rounds to 23 and comes back as
// 2.3.
float RoundToTenth(float value) {
  return static_cast<float>(std::round(static_cast<double>(value) * 10.0) / 10.0);  // halves away from zero
}
}  // namespace

UpgradeButtonPresenter::UpgradeButtonPresenter(UpgradeButtonView* view, UpgradeButtonPresenterModel model)
    : _view(view) {
  _model.FieldName.FieldName.reserve(kNameRoom);
  for (std::string* s : {&_drawn.FieldIcon, &_drawn.FieldName, &_drawn.FieldCurrentValue, &_drawn.FieldAddValue,
                         &_drawn.UpgradePrice})
    s->reserve(kNameRoom);
  if (view) {
    // The handlers capture a bare this, so they must not outlive the presenter; passing this as
    // the key is what lets Unsubscribe take them off again.
    view->OnUpdateViewRequest.Add([this] { UpdateViewRequest(); }, this);
    view->OnUpgradeByCoins.Add([this] { UpgradeByCoins(); }, this);
    view->OnUpgradeByAds.Add([this] { UpgradeByAds(); }, this);
    view->OnClose.Add([this] { CloseButton(); }, this);
    view->OnRowTap.Add([this] { TapRow(); }, this);
    _listening = true;
  }
  // Last, because Bind draws at once only when _listening is already set.
  Bind(model);
}

UpgradeButtonPresenter::~UpgradeButtonPresenter() { Unsubscribe(); }

void UpgradeButtonPresenter::Unsubscribe() {
  if (!_listening) return;
  _listening = false;
  _shown = false;
  UpgradeButtonView* view = _view.Get();
  if (!view) return;
  view->OnUpdateViewRequest.RemoveKey(this);
  view->OnUpgradeByCoins.RemoveKey(this);
  view->OnUpgradeByAds.RemoveKey(this);
  view->OnClose.RemoveKey(this);
  view->OnRowTap.RemoveKey(this);
}

void UpgradeButtonPresenter::Bind(const UpgradeButtonPresenterModel& model, const BalanceFieldNameModel& field) {
  _model.Balance = model.Balance;
  _model.FieldName.Prefix = field.Prefix;
  _model.FieldName.FieldName.assign(field.FieldName);
  _model.GameCoins = model.GameCoins;
  _model.GameAds = model.GameAds;
  // Dropped before the lookup, so a model without a balance cannot leave the row showing or buying
  // the former field.
  _settings = nullptr;
  _fieldData = nullptr;
  if (_model.Balance) {
    const std::string_view prefix = BalanceFieldPrefixName(_model.FieldName.Prefix);
    if (const BalanceFieldsSettings* s = _model.Balance->FieldsSettings())
      _settings = s->GetField(prefix, _model.FieldName.FieldName);
    // Points at the service's own entry, not a copy: UpgradeByCoins reads the step count through
    // it again after the upgrade.
    _fieldData = _model.Balance->GetBalanceSaveFields().GetField(prefix, _model.FieldName.FieldName);
  }
  UpgradeButtonView* view = _view.Get();
  // A row bound while its view is inactive is not drawn here; the view's request on enable does it
  // later.
  _shown = _listening && view && view->IsActiveAndEnabled();
  if (_shown) UpdateView();
}

void UpgradeButtonPresenter::Unbind() {
  _model.Balance = nullptr;
  _model.FieldName.Prefix = BalanceFieldPrefix::none;
  _model.FieldName.FieldName.clear();
  _settings = nullptr;
  _fieldData = nullptr;
}

void UpgradeButtonPresenter::UpdateViewRequest() {
  _shown = _listening;
  UpdateView();
}

void UpgradeButtonPresenter::CloseButton() { _shown = false; }

void UpgradeButtonPresenter::Refresh() {
  if (_shown) UpdateView();
}

std::string UpgradeButtonPresenter::FormatValue(float value) { return FormatStep(RoundToTenth(value)); }

std::string UpgradeButtonPresenter::FormatStep(float value) {
  char b[32];
  PrintStep(value, b);
  return b;
}

int UpgradeButtonPresenter::UpgradeSteps(const BalanceFieldSettingsModel& s) {
  // Written as a negated test so that a NaN step also gives 0.
  if (!(s.ValueStep > 0.0f)) return 0;
  const float q = (s.ToValue - s.FromValue) / s.ValueStep;
  if (!std::isfinite(q) || q <= 0.0f) return 0;
  // Capped before the cast, since converting a float beyond int's range is undefined. A part step
  // does not count: from 1 to 10 by 2 gives 4.5, so 4 steps.
  return q >= 2e9f ? 2000000000 : static_cast<int>(std::trunc(q));
}

bool UpgradeButtonPresenter::UpgradesLeft() const {
  return _settings && _fieldData && _fieldData->UpgradeStepNumber < UpgradeSteps(*_settings);
}

bool UpgradeButtonPresenter::CanBuy() const {
  if (!UpgradesLeft()) return false;
  // Without a coin store the price is not checked, and UpgradeByCoins then takes nothing either.
  return !_model.GameCoins || _model.GameCoins->Coins() >= _fieldData->UpgradePrice;
}

UpgradeButtonViewModel UpgradeButtonPresenter::PrepareViewModel() const {
  UpgradeButtonViewModel vm;
  PrepareViewModel(vm);
  return vm;
}

void UpgradeButtonPresenter::PrepareViewModel(UpgradeButtonViewModel& vm) const {
  // The model is reused between draws, so each text is emptied first; otherwise a finished or
  // unknown field would keep the last one's price and step.
  vm.FieldIcon.clear();
  vm.FieldName.clear();
  vm.FieldCurrentValue.clear();
  vm.FieldAddValue.clear();
  vm.UpgradePrice.clear();
  vm.IsActiveUpgradeByCoinsButton = false;
  vm.IsActiveUpgradeByAdsButton = false;
  if (!_settings || !_fieldData) return;  // a field the balance does not know: an empty row
  const bool adsReady = _model.GameAds && _model.GameAds->IsRewardedPresent();
  vm.FieldIcon.assign(_settings->Icon);
  vm.FieldName.assign(_settings->Message);
  char b[32];
  vm.FieldCurrentValue.assign(b, static_cast<std::size_t>(PrintStep(RoundToTenth(_fieldData->FieldValue), b)));
  const bool upgradesLeft = UpgradesLeft();
  // With no step left the price stays empty, which makes the view hide the coins button. With too
  // few coins the price is still written and the button only turns grey.
  if (upgradesLeft) {
    vm.FieldAddValue.push_back('+');  // cleared above
    vm.FieldAddValue.append(b, static_cast<std::size_t>(PrintStep(_settings->ValueStep, b)));
    // to_chars writes no terminating zero, so the end comes from the returned pointer.
    const auto printed = std::to_chars(b, b + sizeof b, _fieldData->UpgradePrice);
    vm.UpgradePrice.assign(b, printed.ptr);
  }
  vm.IsActiveUpgradeByCoinsButton = CanBuy();
  vm.IsActiveUpgradeByAdsButton = upgradesLeft && adsReady;
}

void UpgradeButtonPresenter::UpdateView() {
  UpgradeButtonView* view = _view.Get();
  if (!view) return;
  PrepareViewModel(_drawn);
  view->UpdateView(_drawn);
}

void UpgradeButtonPresenter::TapRow() {
  if (!_shown) return;
  if (!CanBuy())
    if (UpgradeButtonView* view = _view.Get()) view->Shake();
}

void UpgradeButtonPresenter::UpgradeByCoins() {
  // A presenter built without a view has no shown state to test and may buy directly.
  if (_view.RawPtr() && !_shown) return;  // a hidden row buys nothing
  if (!_fieldData || !_model.Balance) return;
  // Read before the upgrade, which may change the entry's price: the player pays the price that
  // was offered.
  const int price = _fieldData->UpgradePrice;
  if (!CanBuy()) {
    if (UpgradeButtonView* view = _view.Get()) {
      view->Shake();
      UpdateView();  // the offer it showed is out of date
    }
    return;
  }
  // The coins go only for a step the service really made: its ceiling check on the accumulated
  // value may refuse a step the row still offered, and the player must not pay for nothing.
  const int steps = _fieldData->UpgradeStepNumber;
  _model.Balance->Upgrade(_model.FieldName);
  if (_fieldData->UpgradeStepNumber == steps) return;
  // With 80 coins and a price of 50, a step that went through leaves 30. The coins are set before
  // the signal, so its listeners see the new amount.
  if (_model.GameCoins) _model.GameCoins->SetCoins(_model.GameCoins->Coins() - price);
  OnBuyUpgrade.Invoke(this);
}

}  // namespace Gameplay::Balance
