#include "autopilot/upgrade_economics.h"

#include <algorithm>
#include <string>

#include "autopilot/game_records.h"
#include "autopilot/hire_goal.h"
#include "autopilot/income_meter.h"
#include "autopilot/progress_places.h"
#include "balance/balance_fields.h"
#include "balance/balance_service.h"
#include "balance/upgrade_button_presenter.h"
#include "balance/upgrade_ground_button_controller.h"
#include "balance/upgrade_list.h"
#include "lines/assembly_line_definition.h"

namespace Autopilot {

using namespace Gameplay::Balance;

namespace {
constexpr float kSpeedShare = 0.6f;    // share of a round trip spent walking
constexpr float kStationShare = 0.25f; // share of a step a station's bunker or a line's endurance brings

/// The line (its index in the line table) a field of a station or of a line's endurance
/// belongs to; -1 otherwise.
int LineOfPrefix(BalanceFieldPrefix prefix) {
  const auto lines = Gameplay::AssemblyLineDefinitions();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].endurancePrefix == prefix) return static_cast<int>(i);
    for (const Gameplay::LineFeed& feed : lines[i].feeds)
      if (feed.prefix == prefix) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

float UpgradeEconomics::Gain(const BalanceFieldNameModel& field, float value, float step) {
  if (!(value > 0.0f) || !(step > 0.0f)) return 0.0f;
  const float relative = step / value;
  if (field.Prefix == BalanceFieldPrefix::Player) {
    if (field.FieldName == BalanceFieldNames::Capacity) return relative;
    if (field.FieldName == BalanceFieldNames::SpeedMovement) return kSpeedShare * relative;
    return 0.0f;
  }
  if (LineOfPrefix(field.Prefix) < 0) return 0.0f;
  if (field.FieldName == BalanceFieldNames::Capacity || field.FieldName == BalanceFieldNames::Endurance)
    return kStationShare * relative;
  return 0.0f;
}

void UpgradeEconomics::Judge(const UpgradeListModel* list, bool playerList, int spendable, bool surplus,
                             UpgradeOffer* best) const {
  BalanceService* balance = Records::Balance();
  if (!list || !balance || !balance->FieldsSettings()) return;
  float allIncome = 0;
  for (int line = 0; line < _income.Lines(); ++line) allIncome += std::max(0.0f, _income.LineIncome(line));
  for (std::size_t i = 0; i < list->UpgradableFields.size(); ++i) {
    const BalanceFieldNameModel& name = list->UpgradableFields[i];
    const std::string_view prefix = BalanceFieldPrefixName(name.Prefix);
    const BalanceFieldSettingsModel* settings = balance->FieldsSettings()->GetField(prefix, name.FieldName);
    const BalanceFieldSaveModel* entry = balance->GetBalanceSaveFields().GetField(prefix, name.FieldName);
    if (!settings || !entry || !settings->IsUpgradable) continue;
    if (entry->UpgradeStepNumber >= UpgradeButtonPresenter::UpgradeSteps(*settings)) continue;  // none left
    const int price = entry->UpgradePrice;
    if (price <= 0 || price > spendable) continue;
    float income = 0;
    if (name.Prefix == BalanceFieldPrefix::Player) {
      income = allIncome;
      if (!_income.AnyMeasured()) continue;
    } else {
      income = _income.LineIncome(LineOfPrefix(name.Prefix));
      if (income < 0) continue;
    }
    const float gain = Gain(name, entry->FieldValue, settings->ValueStep);
    if (!(gain > 0.0f)) continue;
    // Coins above the next line's price buy nothing else: what speeds the lines up is worth
    // them even when it does not pay back within the payback time.
    const float back = gain * income * _settings.paybackSeconds;
    if (back < static_cast<float>(price) && !surplus) continue;
    const float worth = back / static_cast<float>(price) + (back >= static_cast<float>(price) ? _settings.paysBackBonus : 0.0f);
    if (worth > best->worth) *best = {list, static_cast<int>(i), playerList, worth};
  }
}

bool UpgradeEconomics::BestOffer(const UpgradeGroundButtonController* pad, UpgradeOffer* best) const {
  *best = {};
  if (!_settings.buyUpgrades || !pad) return false;
  // While the next line's button shows, every coin goes to it; before, what lies above its
  // price is free to spend.
  const bool saving = _places.ShowingBuyButton() != nullptr;
  const int spendable = Records::Coins() - _places.Reserve() - (_hires ? _hires->Saving() : 0);
  if (spendable <= 0) return false;
  Judge(pad->PlayerUpgradeListModel(), true, spendable, !saving, best);
  Judge(pad->UpgradeListModel(), false, spendable, !saving, best);
  return best->list != nullptr;
}

int UpgradeEconomics::StepsBought(const UpgradeOffer& offer) {
  BalanceService* balance = Records::Balance();
  if (!balance || !offer.list || offer.row < 0 || offer.row >= static_cast<int>(offer.list->UpgradableFields.size()))
    return 0;
  const BalanceFieldNameModel& name = offer.list->UpgradableFields[static_cast<std::size_t>(offer.row)];
  const BalanceFieldSaveModel* entry =
      balance->GetBalanceSaveFields().GetField(BalanceFieldPrefixName(name.Prefix), name.FieldName);
  return entry ? entry->UpgradeStepNumber : 0;
}

}  // namespace Autopilot
