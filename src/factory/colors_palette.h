#pragma once
// A line's paint colours, from the colour palette asset.
#include <vector>

#include <glm/vec4.hpp>

/// The colours a line's paint cans and paint tank draw from.
class ColorsPalette {
 public:
  std::vector<glm::vec4> _colors;  ///< linear RGBA [Limit: at least one colour; each component 0..1]
  const std::vector<glm::vec4>& Colors() const { return _colors; }
  /// One of the colours, uniformly at random (the game's generator); white from an empty palette.
  glm::vec4 RandomColor() const;
  template <class V> void VisitFields(V& v) { v("_colors", _colors); }
};
