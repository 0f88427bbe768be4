#pragma once
// The old car's look: body parts whose paint material is named, wheels, doors and glass. Its
// paint starts halfway through the station's time and takes the other half.
#include <string>
#include <vector>

#include "factory/product_look.h"

class OldCarProduct : public ProductLook, public ICanSetGlass, public ICanSetDoors {
 public:
  std::vector<Engine::GameObject*> _paintedParts;  ///< objects whose renderer carries the paint material
  std::vector<Engine::GameObject*> _wheels;
  Engine::GameObject* _doors = nullptr;
  Engine::GameObject* _glass = nullptr;
  std::string _paintMaterialName = "Paint";        ///< exact name of the material that takes the paint

  void SetColor(glm::vec4 color, float duration) override;
  void SetWheels(PartMountedCallback onComplete) override;
  void SetGlass(PartMountedCallback onComplete) override;
  void SetDoors(PartMountedCallback onComplete) override;

 protected:
  void HideParts() override;

 private:
  Engine::Task PaintLater(glm::vec4 color, float duration);
  void PaintParts(glm::vec4 color, float duration);
  Engine::RoutineHandle _paintTask;
};
