#pragma once
// A helper walks on the navigation mesh like a client, and tells its animation how fast it goes.
#include "clients/actor_navmesh_movement.h"

class NPCHelperAnimation;

class NPCHelperMovement : public ActorNavmeshMovement {
 public:
  NPCHelperAnimation* _animation = nullptr;  ///< set on the template; none: no animation
  float _animationSpeedFactor = 0.7f;        ///< scales the walking-speed ratio sent to the animation

 protected:
  void Update() override;
};
