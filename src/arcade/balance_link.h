#pragma once
// How the carrying layer's tunable parameters meet the balance service: a bound component
// lists its balance-marked float parameters, and has them written when it starts.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace IdleArcadeFramework {

/// The balance group of a parameter.
enum class BalanceFieldPrefix : std::int32_t {
  none = 0, Player = 1, BicyclePaint = 2, BicycleWheels = 3, MotorcyclePaint = 4, MotorcycleWheels = 5,
  MotorcycleGlass = 6, NPCHelper = 7, OldCarDoors = 8, OldCarPaint = 9, OldCarWheels = 10, OldCarGlass = 11,
  BicycleEndurance = 12, MotorcycleEndurance = 13, OldCarEndurance = 14,
};

class IBalancePrefix {
 public:
  virtual ~IBalancePrefix() = default;
  virtual BalanceFieldPrefix Prefix() const = 0;
};

struct BalanceFieldRef {
  std::string_view FieldName;
  float* Value;
};
using BalanceFieldList = std::vector<BalanceFieldRef>;

/// A component with balance-marked parameters.
class IBalanceFields {
 public:
  virtual ~IBalanceFields() = default;
  virtual void CollectBalanceFields(BalanceFieldList& out) = 0;
};

/// Has the balance service bind `component` (its prefix and marked parameters); does nothing
/// when no service is registered.
void BindBalanceFields(Engine::Component* component);
/// Removes a destroyed component from the service's registry.
void UnbindBalanceFields(Engine::Component* component);

/// Base of components bound when they start.
class BalanceBoundBase : public Engine::Component, public IBalanceFields {
 protected:
  void Start() override { BindBalanceFields(this); }
  void OnDestroy() override { UnbindBalanceFields(this); }
};

}  // namespace IdleArcadeFramework
