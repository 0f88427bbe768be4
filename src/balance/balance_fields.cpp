/*
 * Translates prefixes between enumerators and names, and looks up settings and stored entries by
 * the pair of prefix name and field name. Lookups scan in list order and return the first match.
 * UpdateFields joins the two sides by seeding an entry for each settings key that has none,
 * leaving existing entries untouched.
 */
#include "balance/balance_fields.h"

namespace Gameplay::Balance {

std::span<const std::string_view> BalanceFieldPrefixNames() {
  // Position is the enumerator's number, so a new prefix needs its name at the same index; stored
  // entries are matched by this text.
  static constexpr std::array<std::string_view, 15> names{
      "none",         "Player",         "BicyclePaint",     "BicycleWheels",       "MotorcyclePaint",
      "MotorcycleWheels", "MotorcycleGlass", "NPCHelper",    "OldCarDoors",         "OldCarPaint",
      "OldCarWheels", "OldCarGlass",    "BicycleEndurance", "MotorcycleEndurance", "OldCarEndurance"};
  return names;
}

std::string_view BalanceFieldPrefixName(BalanceFieldPrefix prefix) {
  auto names = BalanceFieldPrefixNames();
  auto i = static_cast<std::size_t>(prefix);
  // A negative value becomes a huge index and also ends at "none".
  return i < names.size() ? names[i] : names[0];
}

bool ParseBalanceFieldPrefix(std::string_view name, BalanceFieldPrefix* out) {
  auto names = BalanceFieldPrefixNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) {
      *out = static_cast<BalanceFieldPrefix>(i);
      return true;
    }
  return false;
}

const BalanceFieldSettingsModel* BalanceFieldsSettings::GetField(std::string_view prefix,
                                                                 std::string_view fieldName) const {
  for (const auto& f : Fields)
    if (f.Field.FieldName == fieldName && BalanceFieldPrefixName(f.Field.Prefix) == prefix) return &f;
  return nullptr;
}

BalanceFieldSaveModel BalanceSaveFields::Seed(const BalanceFieldSettingsModel& s) {
  BalanceFieldSaveModel m;
  m.Prefix = std::string(BalanceFieldPrefixName(s.Field.Prefix));
  m.FieldName = s.Field.FieldName;
  m.FieldValue = s.IsUpgradable ? s.FromValue : s.FieldValue;
  m.UpgradeStepNumber = 0;
  // Upgrade multiplies this step before adding it: from price 100, step 10 and multiplier 2, the
  // upgrades cost 100, 120, 160.
  m.UpgradePriceStep = s.PriceStep;
  m.UpgradePrice = s.FromPrice;
  return m;
}

void BalanceSaveFields::UpdateFields() {
  if (!_settings) return;
  for (const auto& s : _settings->Fields) {
    if (IsFieldPresent(BalanceFieldPrefixName(s.Field.Prefix), s.Field.FieldName)) continue;
    // Appending may move the entries, so pointers from an earlier GetField don't outlive this
    // call.
    Fields.push_back(Seed(s));
  }
}

BalanceFieldSaveModel* BalanceSaveFields::GetField(std::string_view prefix, std::string_view fieldName) {
  for (auto& f : Fields)
    if (f.Prefix == prefix && f.FieldName == fieldName) return &f;
  return nullptr;
}

const BalanceFieldSaveModel* BalanceSaveFields::GetField(std::string_view prefix, std::string_view fieldName) const {
  // Casting const away is sound because the other overload only reads.
  return const_cast<BalanceSaveFields*>(this)->GetField(prefix, fieldName);
}

float BalanceSaveFields::GetFieldValue(std::string_view prefix, std::string_view fieldName) const {
  const BalanceFieldSaveModel* f = GetField(prefix, fieldName);
  return f ? f->FieldValue : 0.0f;
}

}  // namespace Gameplay::Balance
