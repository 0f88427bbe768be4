#pragma once
// The balance service: one stored entry per balance field (value, upgrades bought, price),
// the binding of those values into components, and upgrades. Stored as JSON under
// "BalanceSaveKey" after every successful upgrade.
#include <string>
#include <vector>

#include "balance/balance_bound_component.h"
#include "balance/balance_fields.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace GameFramework {
class ISaveRestore;
class ISerializer;
}  // namespace GameFramework

namespace Gameplay::Balance {

class IBindBalanceFields {
 public:
  virtual ~IBindBalanceFields() = default;
  virtual void BindBalanceFields(BalanceBoundComponent* component) = 0;
};

class BalanceService final : public IBindBalanceFields {
 public:
  static constexpr const char* BalanceSaveKey = "BalanceSaveKey";

  /// Loads the stored entries, or seeds them from the settings when nothing is stored.
  BalanceService(const BalanceFieldsSettings* fieldsSettings, GameFramework::ISaveRestore* saveLoadSystem,
                 GameFramework::ISerializer* serializer);

  /// Registers the component (once) and writes the current values into its marked parameters;
  /// a parameter whose key has no entry keeps its own value.
  void BindBalanceFields(BalanceBoundComponent* component) override;
  /// One upgrade step, if the field exists, is upgradable and stays within its ceiling.
  void Upgrade(const BalanceFieldNameModel& field);
  /// Binds every registered (still existing) component again, in registration order.
  void UpdateBindFields();

  const BalanceFieldsSettings* FieldsSettings() const { return _fieldsSettings; }
  const BalanceSaveFields& GetBalanceSaveFields() const { return _balanceSaveFields; }
  BalanceSaveFields& GetBalanceSaveFields() { return _balanceSaveFields; }
  std::size_t BoundCount() const;

  Engine::Signal<const BalanceFieldSaveModel&> OnBalanceChanged;

 private:
  void Load();
  void Bind(BalanceBoundComponent& component);

  const BalanceFieldsSettings* _fieldsSettings;
  BalanceSaveFields _balanceSaveFields;
  std::string _balanceSaveText;  ///< the record as last saved: an upgrade's save writes over it
  std::vector<Engine::ObjectRef<BalanceBoundComponent>> _balancedBehaviours;
  GameFramework::ISaveRestore* _saveLoadSystem;
  GameFramework::ISerializer* _serializer;
};

}  // namespace Gameplay::Balance
