#pragma once
// The repair-tool stock, whose pile can flash to draw the eye.
#include <glm/glm.hpp>

#include "arcade/items_stock.h"

namespace Engine {
class MeshRenderer;
}

namespace IdleArcadeFramework {

class ToolsStock : public ItemsStock {
 public:
  Engine::MeshRenderer* _renderer = nullptr;  ///< the pile's visual
  float _flashDuration = 0.4f;                ///< seconds of one half of the flash
  glm::vec4 _colorFlash{1, 1, 1, 1};

  void SensorStartFlash();
  void SensorStopFlash();
  glm::vec4 StartColor() const { return _startColor; }

 protected:
  void Start() override;

 private:
  glm::vec4 _startColor{1, 1, 1, 1};
};

}  // namespace IdleArcadeFramework
