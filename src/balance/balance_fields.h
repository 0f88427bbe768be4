#pragma once
// Balance fields: the named tunable numbers of the game (carrying capacity, walking speed,
// stock refill period, line endurance), their designer settings and their stored entries.
// A field is keyed by (prefix name, field name), both compared as exact text.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Gameplay::Balance {

/// The group a field belongs to; stored by name, never by number.
enum class BalanceFieldPrefix : std::int32_t {
  none = 0,
  Player = 1,
  BicyclePaint = 2,
  BicycleWheels = 3,
  MotorcyclePaint = 4,
  MotorcycleWheels = 5,
  MotorcycleGlass = 6,
  NPCHelper = 7,
  OldCarDoors = 8,
  OldCarPaint = 9,
  OldCarWheels = 10,
  OldCarGlass = 11,
  BicycleEndurance = 12,
  MotorcycleEndurance = 13,
  OldCarEndurance = 14,
};

std::span<const std::string_view> BalanceFieldPrefixNames();
/// The enumerator's name ("none" for a value outside the enumeration).
std::string_view BalanceFieldPrefixName(BalanceFieldPrefix prefix);
/// false when `name` is no enumerator's name.
bool ParseBalanceFieldPrefix(std::string_view name, BalanceFieldPrefix* out);

struct BalanceFieldNames {
  static constexpr const char* SpawnPeriod = "SpawnPeriod";
  static constexpr const char* Capacity = "Capacity";
  static constexpr const char* SpeedMovement = "SpeedMovement";
  static constexpr const char* Endurance = "Endurance";
};

struct BalanceFieldNameModel {
  BalanceFieldPrefix Prefix = BalanceFieldPrefix::none;
  std::string FieldName;
  template <class V> void VisitFields(V& v) {
    v("Prefix", Prefix);
    v("FieldName", FieldName);
  }
};

/// Designer settings of one field. Values lie in the range of the field's name: "Capacity"
/// 1..100 items, "SpeedMovement" 0.5..20 m/s, "SpawnPeriod" 0.05..60 s, "Endurance" 1..1000
/// products, any other name 0..1000000. The limits on the upgrade fields hold when IsUpgradable.
struct BalanceFieldSettingsModel {
  BalanceFieldNameModel Field;  ///< [Limit: FieldName not empty]
  float FieldValue = 0;       ///< value of a field that cannot be upgraded [Limit: the name's range]
  bool IsUpgradable = false;
  float FromValue = 0;        ///< start value of an upgradable field [Limit: the name's range]
  float ToValue = 0;          ///< ceiling: an upgrade may reach it, never pass it [Limit: the name's range, > FromValue]
  float ValueStep = 0;        ///< added by each upgrade [Limit: > 0, <= ToValue - FromValue, at most 1000 upgrades]
  int FromPrice = 0;          ///< coins for the first upgrade [Limit: 1..1000000]
  int PriceStep = 0;          ///< first price step [Limit: 0..1000000; every price reached <= 1e9]
  float PriceStepMult = 1;    ///< the price step is multiplied by this at each upgrade [Limit: 1..10]
  std::string Icon;           ///< icon name for the upgrade row
  std::string Message;        ///< label of the upgrade row
  template <class V> void VisitFields(V& v) {
    v("Field", Field);
    v("FieldValue", FieldValue);
    v("IsUpgradable", IsUpgradable);
    v("FromValue", FromValue);
    v("ToValue", ToValue);
    v("ValueStep", ValueStep);
    v("FromPrice", FromPrice);
    v("PriceStep", PriceStep);
    v("PriceStepMult", PriceStepMult);
    v("Icon", Icon);
    v("Message", Message);
  }
};

struct BalanceFieldsSettings {
  std::vector<BalanceFieldSettingsModel> Fields;  ///< designer order
  /// The first settings entry with this key, or nullptr.
  const BalanceFieldSettingsModel* GetField(std::string_view prefix, std::string_view fieldName) const;
  template <class V> void VisitFields(V& v) { v("Fields", Fields); }
};

struct BalanceFieldSaveModel {
  std::string Prefix;         ///< the prefix enumerator's name
  std::string FieldName;
  float FieldValue = 0;       ///< current value
  int UpgradeStepNumber = 0;  ///< upgrades bought so far
  int UpgradePriceStep = 0;   ///< the price step last applied
  int UpgradePrice = 0;       ///< coins for the next upgrade
  template <class V> void VisitFields(V& v) {
    v("Prefix", Prefix);
    v("FieldName", FieldName);
    v("FieldValue", FieldValue);
    v("UpgradeStepNumber", UpgradeStepNumber);
    v("UpgradePriceStep", UpgradePriceStep);
    v("UpgradePrice", UpgradePrice);
  }
};

class BalanceSaveFields {
 public:
  BalanceSaveFields() = default;
  explicit BalanceSaveFields(const BalanceFieldsSettings* settings) : _settings(settings) {}

  std::vector<BalanceFieldSaveModel> Fields;  ///< creation order

  /// Appends a fresh entry for every settings key that has none (first settings entry wins).
  void UpdateFields();
  BalanceFieldSaveModel* GetField(std::string_view prefix, std::string_view fieldName);
  const BalanceFieldSaveModel* GetField(std::string_view prefix, std::string_view fieldName) const;
  bool IsFieldPresent(std::string_view prefix, std::string_view fieldName) const {
    return GetField(prefix, fieldName) != nullptr;
  }
  /// The entry's value, 0 when there is none.
  float GetFieldValue(std::string_view prefix, std::string_view fieldName) const;
  void SetSettings(const BalanceFieldsSettings* settings) { _settings = settings; }
  /// The entry a settings entry starts from.
  static BalanceFieldSaveModel Seed(const BalanceFieldSettingsModel& settings);

  template <class V> void VisitFields(V& v) { v("Fields", Fields); }

 private:
  const BalanceFieldsSettings* _settings = nullptr;  ///< not stored
};

}  // namespace Gameplay::Balance

namespace Engine::Json {
template <class E> struct EnumNames;
template <> struct EnumNames<Gameplay::Balance::BalanceFieldPrefix> {
  static std::span<const std::string_view> Names() { return Gameplay::Balance::BalanceFieldPrefixNames(); }
};
}  // namespace Engine::Json
