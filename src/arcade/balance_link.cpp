/*
 * Provides two binding hooks that accept a component and do nothing.
 */
#include "arcade/balance_link.h"

namespace IdleArcadeFramework {

void BindBalanceFields(Engine::Component* component) { (void)component; }
void UnbindBalanceFields(Engine::Component* component) { (void)component; }

}  // namespace IdleArcadeFramework
