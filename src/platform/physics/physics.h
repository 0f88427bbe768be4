#pragma once
// The physics facility: colliders, rigid bodies, trigger events and queries.
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
