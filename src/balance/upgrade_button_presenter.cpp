#include "balance/upgrade_button_presenter.h"

#include <cmath>
#include <cstdio>

#include "balance/balance_service.h"
#include "persistence/game_coins.h"

namespace Gameplay::Balance {

UpgradeButtonPresenter::UpgradeButtonPresenter(UpgradeButtonView* view, UpgradeButtonPresenterModel model)
    : _view(view), _model(std::move(model)) {
  if (_model.Balance) {
    const std::string_view prefix = BalanceFieldPrefixName(_model.FieldName.Prefix);
    if (const BalanceFieldsSettings* s = _model.Balance->FieldsSettings())
      _settings = s->GetField(prefix, _model.FieldName.FieldName);
    _fieldData = _model.Balance->GetBalanceSaveFields().GetField(prefix, _model.FieldName.FieldName);
  }
  if (!view) return;
  view->OnUpdateViewRequest.Add([this] { UpdateViewRequest(); }, this);
  view->OnUpgradeByCoins.Add([this] { UpgradeByCoins(); }, this);
  view->OnUpgradeByAds.Add([this] { UpgradeByAds(); }, this);
  view->OnClose.Add([this] { CloseButton(); }, this);
  _listening = true;
}

UpgradeButtonPresenter::~UpgradeButtonPresenter() { CloseButton(); }

void UpgradeButtonPresenter::CloseButton() {
  if (!_listening) return;
  _listening = false;
  UpgradeButtonView* view = _view.Get();
  if (!view) return;
  view->OnUpdateViewRequest.RemoveKey(this);
  view->OnUpgradeByCoins.RemoveKey(this);
  view->OnUpgradeByAds.RemoveKey(this);
  view->OnClose.RemoveKey(this);
}

std::string UpgradeButtonPresenter::FormatValue(float value) {
  const double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;  // halves away from zero
  return FormatStep(static_cast<float>(rounded));
}

std::string UpgradeButtonPresenter::FormatStep(float value) {
  char b[32];
  if (std::nearbyint(value) == value && std::abs(value) < 1e9f)
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(value));
  else
    std::snprintf(b, sizeof b, "%g", static_cast<double>(value));
  return b;
}

int UpgradeButtonPresenter::UpgradeSteps(const BalanceFieldSettingsModel& s) {
  if (!(s.ValueStep > 0.0f)) return 0;
  const float q = (s.ToValue - s.FromValue) / s.ValueStep;
  if (!std::isfinite(q) || q <= 0.0f) return 0;
  return q >= 2e9f ? 2000000000 : static_cast<int>(std::trunc(q));
}

UpgradeButtonViewModel UpgradeButtonPresenter::PrepareViewModel() const {
  UpgradeButtonViewModel vm;
  if (!_settings || !_fieldData) return vm;  // a field the balance does not know: an empty row
  const bool canAfford = !_model.GameCoins || _model.GameCoins->Coins() >= _fieldData->UpgradePrice;
  const bool adsReady = _model.GameAds && _model.GameAds->IsRewardedPresent();
  vm.FieldIcon = _settings->Icon;
  vm.FieldName = _settings->Message;
  vm.FieldCurrentValue = FormatValue(_fieldData->FieldValue);
  const bool upgradesLeft = _fieldData->UpgradeStepNumber < UpgradeSteps(*_settings);
  if (upgradesLeft) {
    vm.FieldAddValue = "+" + FormatStep(_settings->ValueStep);
    vm.UpgradePrice = std::to_string(_fieldData->UpgradePrice);
  }
  vm.IsActiveUpgradeByCoinsButton = upgradesLeft && canAfford;
  vm.IsActiveUpgradeByAdsButton = upgradesLeft && adsReady;
  return vm;
}

void UpgradeButtonPresenter::UpdateView() {
  if (UpgradeButtonView* view = _view.Get()) view->UpdateView(PrepareViewModel());
}

void UpgradeButtonPresenter::UpgradeByCoins() {
  if (!_fieldData || !_model.Balance) return;
  const int price = _fieldData->UpgradePrice;
  if (_model.GameCoins && _model.GameCoins->Coins() < price) return;
  // The coins go only for a step the service really made: its ceiling check on the accumulated
  // value may refuse a step the row still offered, and the player must not pay for nothing.
  const int steps = _fieldData->UpgradeStepNumber;
  _model.Balance->Upgrade(_model.FieldName);
  if (_fieldData->UpgradeStepNumber == steps) return;
  if (_model.GameCoins) _model.GameCoins->SetCoins(_model.GameCoins->Coins() - price);
  OnBuyUpgrade.Invoke(this);
}

}  // namespace Gameplay::Balance
