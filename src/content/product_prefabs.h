#pragma once
// The products of the lines as pooled prefabs: a bare frame of the line's vehicle with its look
// component (paint, hidden wheels, glass, doors), a wheel rotator and the body the line's
// sensors see.
#include "lines/assembly_line_definition.h"
#include "platform/core/world.h"

namespace Content {

/// Size of the box the line's sensors see on every product, metres; kept short along the belt
/// so that products trip the sensors at the same spacing whatever their length.
inline constexpr glm::vec3 kProductSensedSize{0.8f, 0.8f, 0.6f};

/// The product of that line (bicycle, motorcycle or old car, by its stage).
Engine::Prefab ProductPrefab(const Gameplay::AssemblyLineDefinition& line);

}  // namespace Content
