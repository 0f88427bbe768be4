#pragma once
// The motorcycle's look: a painted frame, two wheels and a windscreen.
#include "factory/product_look.h"

class MotorcycleProduct : public ProductLook, public ICanSetGlass {
 public:
  Engine::GameObject* _frame = nullptr;  ///< its renderer's first material is the paint
  Engine::GameObject* _forwardWheel = nullptr;
  Engine::GameObject* _rearWheel = nullptr;
  Engine::GameObject* _glass = nullptr;

  void SetColor(glm::vec4 color, float duration) override;
  void SetWheels(PartMountedCallback onComplete) override;
  void SetGlass(PartMountedCallback onComplete) override;

 protected:
  void HideParts() override;
};
