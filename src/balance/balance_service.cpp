#include "balance/balance_service.h"

#include <algorithm>
#include <cmath>

#include "framework/game_systems.h"
#include "persistence/save_restore.h"
#include "persistence/serializer.h"

namespace Gameplay::Balance {

BalanceFieldPrefix BalanceBoundComponent::BalancePrefix() const {
  if (auto* p = dynamic_cast<const IBalancePrefix*>(this)) return p->Prefix();
  return BalanceFieldPrefix::none;
}

void BalanceBoundComponent::BindToBalance() {
  auto* services = GameFramework::GameSystems::Services();
  if (!services) return;
  if (auto* balance = services->Resolve<BalanceService>()) balance->BindBalanceFields(this);
}

void BalanceBoundComponent::Start() {
  if (_bindOnStart) BindToBalance();
}

BalanceService::BalanceService(const BalanceFieldsSettings* fieldsSettings, GameFramework::ISaveRestore* saveLoadSystem,
                               GameFramework::ISerializer* serializer)
    : _fieldsSettings(fieldsSettings),
      _balanceSaveFields(fieldsSettings),
      _saveLoadSystem(saveLoadSystem),
      _serializer(serializer) {
  Load();
}

namespace {

/// The entry `steps` upgrades past the seed, as Upgrade computes them one by one.
BalanceFieldSaveModel AfterSteps(const BalanceFieldSettingsModel& s, int steps) {
  BalanceFieldSaveModel m = BalanceSaveFields::Seed(s);
  for (int i = 0; i < steps; ++i) {
    m.FieldValue += s.ValueStep;
    m.UpgradeStepNumber += 1;
    m.UpgradePriceStep = static_cast<int>(s.PriceStepMult * static_cast<float>(m.UpgradePriceStep));
    m.UpgradePrice += m.UpgradePriceStep;
  }
  return m;
}

/// Upgrades an upgradable field can take before its ceiling (as Upgrade counts them).
int MaxSteps(const BalanceFieldSettingsModel& s) {
  constexpr int kMostSteps = 1000;
  if (!(s.ValueStep > 0)) return 0;
  float v = s.FromValue;
  int n = 0;
  while (n < kMostSteps && v + s.ValueStep <= s.ToValue) {
    v += s.ValueStep;
    ++n;
  }
  return n;
}

/// Brings a stored entry into the range its settings allow; returns what was wrong, or empty.
std::string BringIntoRange(BalanceFieldSaveModel& e, const BalanceFieldSettingsModel& s) {
  const std::string name = e.Prefix + "." + e.FieldName;
  if (!s.IsUpgradable) {
    if (e.FieldValue == s.FieldValue) return {};
    std::string what = name + " value " + std::to_string(e.FieldValue) + " set to " + std::to_string(s.FieldValue);
    e.FieldValue = s.FieldValue;
    return what;
  }
  const int most = MaxSteps(s);
  const int steps = std::clamp(e.UpgradeStepNumber, 0, most);
  const BalanceFieldSaveModel due = AfterSteps(s, steps);
  const float top = AfterSteps(s, most).FieldValue;
  const bool valueOk = std::isfinite(e.FieldValue) && e.FieldValue >= s.FromValue && e.FieldValue <= top;
  const bool priceOk = e.UpgradePrice >= s.FromPrice && e.UpgradePriceStep >= 0;
  if (valueOk && priceOk && steps == e.UpgradeStepNumber) return {};
  std::string what = name + " (value " + std::to_string(e.FieldValue) + ", " + std::to_string(e.UpgradeStepNumber) +
                     " upgrades, price " + std::to_string(e.UpgradePrice) + ") set to the value and price of " +
                     std::to_string(steps) + " upgrades";
  e.FieldValue = due.FieldValue;
  e.UpgradeStepNumber = due.UpgradeStepNumber;
  e.UpgradePriceStep = due.UpgradePriceStep;
  e.UpgradePrice = due.UpgradePrice;
  return what;
}

}  // namespace

void BalanceService::Load() {
  std::string text = _saveLoadSystem ? _saveLoadSystem->Load(BalanceSaveKey) : std::string();
  bool damaged = false;
  if (text.size() > GameFramework::kMaxRecordBytes) {
    Engine::Json::ReportUnreadable(BalanceSaveKey, std::to_string(text.size()) +
                                                       " bytes, far more than the record holds; seeded afresh");
    damaged = true;
  }
  std::optional<Engine::Json::Value> j;
  if (!damaged && !text.empty() && _serializer) {
    j = _serializer->ParseObject(text, BalanceSaveKey);
    damaged = !j;
  }
  if (j) {
    // Entries are read one by one: a damaged entry is dropped (and seeded afresh below), the
    // readable ones keep the player's upgrades.
    auto fields = j->find("Fields");
    if (fields != j->end() && fields->is_array()) {
      std::string firstDropped;  // one quoted, the rest counted: a damaged store may hold millions
      std::size_t dropped = 0;
      for (std::size_t i = 0; i < fields->size(); ++i) {
        BalanceFieldSaveModel entry;
        Engine::Json::ReadReport report;
        Engine::Json::FromJson((*fields)[i], entry, report, "Fields[" + std::to_string(i) + "]");
        if (!report.Ok() || entry.FieldName.empty() || _balanceSaveFields.IsFieldPresent(entry.Prefix, entry.FieldName)) {
          if (!report.Ok() && dropped++ == 0) firstDropped = report.Text();
          continue;
        }
        _balanceSaveFields.Fields.push_back(std::move(entry));
      }
      if (dropped > 0) {
        damaged = true;
        Engine::Json::ReportUnreadable(BalanceSaveKey, "reset unreadable entries: " + firstDropped +
                                                           (dropped > 1 ? " (and " + std::to_string(dropped - 1) + " more)" : ""));
      }
    } else {
      damaged = true;
      Engine::Json::ReportUnreadable(BalanceSaveKey, fields == j->end() ? "no Fields, seeded afresh"
                                                                         : "Fields: expected an array, seeded afresh");
    }
  }
  // Values no upgrade can lead to (a capacity of 0, a speed of -1e6, a missing value read as
  // 0) would leave nothing buildable: each is brought into its field's range of upgrades.
  if (_fieldsSettings) {
    std::string firstFixed;
    std::size_t fixed = 0;
    for (BalanceFieldSaveModel& e : _balanceSaveFields.Fields)
      if (const BalanceFieldSettingsModel* s = _fieldsSettings->GetField(e.Prefix, e.FieldName))
        if (std::string what = BringIntoRange(e, *s); !what.empty() && fixed++ == 0) firstFixed = what;
    if (fixed > 0) {
      damaged = true;
      Engine::Json::ReportUnreadable(BalanceSaveKey, firstFixed + (fixed > 1 ? " (and " + std::to_string(fixed - 1) +
                                                                                   " more entries)"
                                                                             : ""));
    }
  }
  // Entries for fields added to the settings after the record was first stored are seeded
  // too, so that a new field is upgradable for existing players as well.
  _balanceSaveFields.UpdateFields();
  // The damaged text is kept aside and the mended record stored in its place (it reaches the
  // file with the next save of the game).
  if (damaged && _saveLoadSystem) {
    GameFramework::KeepUnreadable(_saveLoadSystem, BalanceSaveKey, text);
    if (_serializer) _saveLoadSystem->Save(BalanceSaveKey, _serializer->Serialize(_balanceSaveFields));
    Engine::Json::ReportUnreadable(BalanceSaveKey, std::string("the stored record is kept as ") + BalanceSaveKey +
                                                       ".unreadable");
  }
  // The room of the record's text, here and in the store, made now: the first upgrade of the
  // run (the record's first save in it) then allocates nothing, nor does any after it, since
  // the record's fields are the designer's and only their numbers change.
  Engine::Json::SerializeInto(_balanceSaveText, _balanceSaveFields);
  if (_saveLoadSystem) _saveLoadSystem->Reserve(BalanceSaveKey, _balanceSaveText.capacity());
}

void BalanceService::Bind(BalanceBoundComponent& component) {
  std::string_view prefix = BalanceFieldPrefixName(component.BalancePrefix());
  for (const auto& f : component.BalanceFields())
    if (const BalanceFieldSaveModel* entry = _balanceSaveFields.GetField(prefix, f.FieldName))
      *f.Parameter = entry->FieldValue;
}

void BalanceService::BindBalanceFields(BalanceBoundComponent* component) {
  if (!component || !component->IsAlive()) return;
  bool known = std::any_of(_balancedBehaviours.begin(), _balancedBehaviours.end(),
                           [&](const auto& r) { return r.Get() == component; });
  if (!known) _balancedBehaviours.emplace_back(component);
  Bind(*component);
}

void BalanceService::UpdateBindFields() {
  // Destroyed components are never written to; they leave the registry here.
  std::erase_if(_balancedBehaviours, [](const auto& r) { return !r; });
  for (std::size_t i = 0; i < _balancedBehaviours.size(); ++i)
    if (BalanceBoundComponent* c = _balancedBehaviours[i].Get()) Bind(*c);
}

std::size_t BalanceService::BoundCount() const {
  return static_cast<std::size_t>(
      std::count_if(_balancedBehaviours.begin(), _balancedBehaviours.end(), [](const auto& r) { return bool(r); }));
}

void BalanceService::Upgrade(const BalanceFieldNameModel& field) {
  std::string_view prefix = BalanceFieldPrefixName(field.Prefix);
  BalanceFieldSaveModel* entry = _balanceSaveFields.GetField(prefix, field.FieldName);
  if (!entry || !_fieldsSettings) return;
  const BalanceFieldSettingsModel* settings = _fieldsSettings->GetField(prefix, field.FieldName);
  if (!settings || !settings->IsUpgradable) return;
  const float next = entry->FieldValue + settings->ValueStep;  // single precision, accumulated
  if (next > settings->ToValue) return;                       // at the ceiling; equal is allowed
  entry->FieldValue = next;
  entry->UpgradeStepNumber += 1;
  entry->UpgradePriceStep = static_cast<int>(settings->PriceStepMult * static_cast<float>(entry->UpgradePriceStep));
  entry->UpgradePrice += entry->UpgradePriceStep;
  UpdateBindFields();
  OnBalanceChanged.Invoke(*entry);
  if (_saveLoadSystem && _serializer) {
    // The same text the serializer writes, into a kept buffer: an upgrade allocates nothing to save.
    Engine::Json::SerializeInto(_balanceSaveText, _balanceSaveFields);
    _saveLoadSystem->Save(BalanceSaveKey, _balanceSaveText);
  }
}

}  // namespace Gameplay::Balance
