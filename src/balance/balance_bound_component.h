#pragma once
// Components whose float parameters are balance fields. A component marks its parameters
// once, in its constructor, and receives the current values when it starts (and again after
// every upgrade):
//
//   class ActorStockItemsLoader : public BalanceBoundComponent, public IBalancePrefix {
//    public:
//     ActorStockItemsLoader() { BalanceField(BalanceFieldNames::Capacity, _loadMaxCount); }
//     BalanceFieldPrefix Prefix() const override { return _prefix; }
//    private:
//     float _loadMaxCount = 3;
//     BalanceFieldPrefix _prefix = BalanceFieldPrefix::Player;
//   };
//
// A component that does not implement IBalancePrefix binds under the prefix `none`.
// A subclass that overrides Start calls BalanceBoundComponent::Start() (or BindToBalance()
// at the moment it wants its values, e.g. when the player is initialised).
#include <string>
#include <vector>

#include "balance/balance_fields.h"
#include "platform/core/component.h"

namespace Gameplay::Balance {

class IBalancePrefix {
 public:
  virtual ~IBalancePrefix() = default;
  virtual BalanceFieldPrefix Prefix() const = 0;
};

class BalanceBoundComponent : public Engine::Component {
 public:
  struct BoundField {
    std::string FieldName;
    float* Parameter;
  };
  /// The marked parameters, in marking order.
  const std::vector<BoundField>& BalanceFields() const { return _balanceFields; }
  /// The prefix the component binds under: its IBalancePrefix, else `none`.
  BalanceFieldPrefix BalancePrefix() const;
  /// Resolves the balance service and binds this component now; no service, no change.
  void BindToBalance();

 protected:
  /// `bindOnStart` false: the subclass calls BindToBalance() itself.
  explicit BalanceBoundComponent(bool bindOnStart = true) : _bindOnStart(bindOnStart) {}
  /// Marks `parameter` (a member of this component) as the balance field `fieldName`.
  void BalanceField(std::string fieldName, float& parameter) {
    _balanceFields.push_back(BoundField{std::move(fieldName), &parameter});
  }
  void Start() override;

 private:
  std::vector<BoundField> _balanceFields;
  bool _bindOnStart;
};

}  // namespace Gameplay::Balance
