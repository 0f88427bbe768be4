#pragma once
#include "framework/velocity_sensor.h"

namespace IdleArcadeFramework {
using GameFramework::IVelocitySensor;
}
