#pragma once
// Navigation: the mesh built from floor surfaces and obstacles, and the agents that walk it.
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
