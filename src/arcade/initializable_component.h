#pragma once
#include "framework/initializable_component.h"

namespace IdleArcadeFramework {
using GameFramework::IInitializableComponent;
}
