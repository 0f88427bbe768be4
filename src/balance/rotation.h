#pragma once
// A decorative spinner whose speed is a balance field ("Capacity" under its prefix).
#include "balance/balance_bound_component.h"

namespace Gameplay::Balance {

class Rotation : public BalanceBoundComponent, public IBalancePrefix {
 public:
  explicit Rotation(BalanceFieldPrefix prefix = BalanceFieldPrefix::none, float speed = 1.0f);
  BalanceFieldPrefix Prefix() const override { return _prefix; }
  float Speed() const { return _speed; }

 protected:
  void Update() override;

 private:
  BalanceFieldPrefix _prefix;
  float _speed;  ///< degrees per second about the object's own vertical axis
};

}  // namespace Gameplay::Balance
