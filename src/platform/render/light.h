#pragma once
// The scene's one directional light: it shines along its object's forward (+z) axis.
// Without one the renderer uses the same defaults: a warm light from the upper left.
#include <glm/glm.hpp>

#include "platform/core/game_object.h"

namespace Engine {

class DirectionalLight : public Component {
 public:
  glm::vec3 Color{1.0f, 0.95f, 0.86f};     ///< warm white
  float Intensity = 0.62f;                  ///< [0..2]
  glm::vec3 SkyAmbient{0.50f, 0.53f, 0.60f};    ///< ambient from above (cool)
  glm::vec3 GroundAmbient{0.36f, 0.33f, 0.30f}; ///< ambient from below (warm bounce)
  float ShadowOpacity = 0.22f;              ///< darkness of the planar shadows [0..1]

  /// World direction the light travels.
  glm::vec3 Direction() const { return GetTransform().Forward(); }
  /// Default: from the upper left, slightly from the camera's side.
  static glm::vec3 DefaultDirection() { return glm::normalize(glm::vec3(0.55f, -1.0f, 0.45f)); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
