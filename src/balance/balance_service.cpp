#include "balance/balance_service.h"

#include <algorithm>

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

void BalanceService::Load() {
  std::string text = _saveLoadSystem ? _saveLoadSystem->Load(BalanceSaveKey) : std::string();
  std::optional<Engine::Json::Value> j;
  if (!text.empty() && _serializer) j = _serializer->ParseObject(text, BalanceSaveKey);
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
      if (dropped > 0)
        Engine::Json::ReportUnreadable(BalanceSaveKey, "reset unreadable entries: " + firstDropped +
                                                           (dropped > 1 ? " (and " + std::to_string(dropped - 1) + " more)" : ""));
    } else if (fields != j->end()) {
      Engine::Json::ReportUnreadable(BalanceSaveKey, "Fields: expected an array, seeded afresh");
    }
  }
  // Entries for fields added to the settings after the record was first stored are seeded
  // too, so that a new field is upgradable for existing players as well.
  _balanceSaveFields.UpdateFields();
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
  if (_saveLoadSystem && _serializer) _saveLoadSystem->Save(BalanceSaveKey, _serializer->Serialize(_balanceSaveFields));
}

}  // namespace Gameplay::Balance
