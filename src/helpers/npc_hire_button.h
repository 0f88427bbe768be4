#pragma once
// A hire button: a ground button standing for a helper.
#include "arcade/ground_button.h"
#include "helpers/npc_hire_button_controller.h"

using NPCHireButton = IdleArcadeFramework::GroundButton<NPCHireButtonController>;
