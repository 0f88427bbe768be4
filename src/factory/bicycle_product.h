#pragma once
// The bicycle's look: a painted frame and two wheels.
#include "factory/product_look.h"

class BicycleProduct : public ProductLook {
 public:
  Engine::GameObject* _frame = nullptr;        ///< its renderer's first material is the paint
  Engine::GameObject* _forwardWheel = nullptr;
  Engine::GameObject* _rearWheel = nullptr;

  void SetColor(glm::vec4 color, float duration) override;
  void SetWheels(PartMountedCallback onComplete) override;

 protected:
  void HideParts() override;
};
