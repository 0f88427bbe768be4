#pragma once
// Distances on the factory floor: the worker walks on it, so heights do not count.
#include <glm/glm.hpp>

namespace Autopilot {

inline glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
inline float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(Flat(b - a)); }

}  // namespace Autopilot
