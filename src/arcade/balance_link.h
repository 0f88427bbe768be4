#pragma once
// The balance names the carrying layer uses, from the balance subsystem.
#include "balance/balance_bound_component.h"
#include "balance/balance_fields.h"

namespace IdleArcadeFramework {
using Gameplay::Balance::BalanceBoundComponent;
using Gameplay::Balance::BalanceFieldPrefix;
using Gameplay::Balance::IBalancePrefix;
}  // namespace IdleArcadeFramework
