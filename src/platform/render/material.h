#pragma once
// Surface look of a mesh: a flat colour lit by the scene's light, optionally glowing,
// unlit or see-through. Materials are values: each renderer owns its copies, so tweening
// one renderer's colour never touches another's.
#include <string>

#include <glm/glm.hpp>

namespace Engine {

struct Material {
  std::string name;        ///< looked up by game code (e.g. the car's paint material)
  glm::vec4 color{1};      ///< linear 0..1 RGBA; alpha is used only when transparent
  float emission = 0;      ///< 0..1: share of the colour that ignores lighting
  bool unlit = false;      ///< colour as is (labels, markers, glowing zones)
  bool transparent = false;///< alpha blended, drawn after opaque geometry back to front
};

namespace Materials {
/// A copy of the named material; an unknown name gives a white material of that name.
Material Get(const std::string& name);
bool Has(const std::string& name);
/// Adds or replaces a named material.
void Register(const Material& material);
}  // namespace Materials

}  // namespace Engine
