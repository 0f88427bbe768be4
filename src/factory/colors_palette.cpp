/*
 * Picks a paint by random index, after ruling out an empty list that has nothing to index.
 */
#include "factory/colors_palette.h"

#include "platform/device/random.h"

glm::vec4 ColorsPalette::RandomColor() const {
  if (_colors.empty()) return glm::vec4(1.0f);
  return _colors[static_cast<std::size_t>(Engine::Random::Global().Range(0, static_cast<int>(_colors.size())))];
}
