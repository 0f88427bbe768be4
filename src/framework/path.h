#pragma once
// A list of world positions read once from the direct children of a scene object.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/transform.h"

namespace GameFramework {

class Path {
 public:
  explicit Path(const Engine::Transform* parent) {
    if (!parent) return;
    Positions.emplace();
    Positions->reserve(static_cast<std::size_t>(parent->ChildCount()));
    for (int i = 0; i < parent->ChildCount(); ++i) Positions->push_back(parent->GetChild(i)->Position());
  }
  /// Absent when the path was built without a parent.
  std::optional<std::vector<glm::vec3>> Positions;
};

}  // namespace GameFramework
