#pragma once
// A helper's animation driver: the worker's, walking and carrying alike.
#include "arcade/player_animation.h"

class NPCHelperAnimation : public IdleArcadeFramework::Player::PlayerAnimation {};
