/*
 * Turns the plain vehicle models into products by adding the components that the assembly line
 * works with and pointing their fields at the model's parts. Each builder creates the model, fills
 * the component for that vehicle's look, then calls Common for what all three share. The line's
 * stage decides which builder the prefab carries.
 */
#include "content/product_prefabs.h"

#include <vector>

#include "content/models/models.h"
#include "factory/assembly_product.h"
#include "factory/bicycle_product.h"
#include "factory/motorcycle_product.h"
#include "factory/old_car_product.h"
#include "factory/wheels_rotator.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace Content {

using Engine::GameObject;

namespace {

// A slash in the path steps down one level, as in "Body/Cabin". A path that matches nothing gives
// null without any message, so a part renamed in the model leaves the field empty.
GameObject* Part(GameObject* root, const char* path) {
  Engine::Transform* t = root->GetTransform().Find(path);
  return t ? t->GetGameObject() : nullptr;
}

/// Every wheel pivot of the model's "Wheels" group.
std::vector<GameObject*> Wheels(GameObject* root) {
  std::vector<GameObject*> out;
  // Only the pivots are collected; tyre, hub and spoke lie one level deeper and turn with them. A
  // model without the group gives an empty list.
  if (Engine::Transform* wheels = root->GetTransform().Find("Wheels"))
    for (int i = 0; i < wheels->ChildCount(); ++i) out.push_back(wheels->GetChild(i)->GetGameObject());
  return out;
}

void Common(GameObject* root, GameStagesType stage, float wheelDiameter) {
  root->AddComponent<AssemblyProduct>()->_stageProductType = stage;
  auto* body = root->AddComponent<Engine::BoxCollider>();
  body->SetSize(kProductSensedSize);
  // Half the height plus 0.2 puts the bottom of the box 0.2 above the root: a box 1 high would
  // span 0.2 to 1.2.
  body->SetCenter({0, kProductSensedSize.y * 0.5f + 0.2f, 0});
  auto* rotator = root->AddComponent<WheelsRotator>();
  rotator->_wheelDiameter = wheelDiameter;
  rotator->_wheels = Wheels(root);
}

GameObject* Bicycle(Engine::Transform* parent) {
  GameObject* root = Models::Bicycle(parent);
  auto* look = root->AddComponent<BicycleProduct>();
  look->_frame = Part(root, "Body");
  look->_forwardWheel = Part(root, "Wheels/ForwardWheel");
  look->_rearWheel = Part(root, "Wheels/RearWheel");
  // Must match the wheel as finally scaled, here 1.14, so a change to the model's wheel or toy
  // scale has to be repeated here.
  Common(root, GameStagesType::bicycle, 0.76f * 1.5f);  // the model is one and a half times life size
  return root;
}

GameObject* Motorcycle(Engine::Transform* parent) {
  GameObject* root = Models::Motorcycle(parent);
  auto* look = root->AddComponent<MotorcycleProduct>();
  look->_frame = Part(root, "Body");
  look->_forwardWheel = Part(root, "Wheels/ForwardWheel");
  look->_rearWheel = Part(root, "Wheels/RearWheel");
  look->_glass = Part(root, "Glass");
  Common(root, GameStagesType::motorcycle, 0.72f);
  return root;
}

GameObject* OldCar(Engine::Transform* parent) {
  GameObject* root = Models::OldCar(parent);
  auto* look = root->AddComponent<OldCarProduct>();
  // The same constant the model builder writes into the paintable materials, so the two names
  // cannot drift apart.
  look->_paintMaterialName = Models::kPaintMaterial;
  // Body and cabin, and the doors, which are painted while still hidden and show the colour
  // when they are mounted.
  for (const char* path : {"Body", "Body/Cabin"})
    if (GameObject* p = Part(root, path)) look->_paintedParts.push_back(p);
  look->_doors = Part(root, "Doors");
  // Both doors join the body and the cabin, which makes four painted parts.
  if (look->_doors)
    for (int i = 0; i < look->_doors->GetTransform().ChildCount(); ++i)
      look->_paintedParts.push_back(look->_doors->GetTransform().GetChild(i)->GetGameObject());
  look->_glass = Part(root, "Glass");
  look->_wheels = Wheels(root);
  Common(root, GameStagesType::oldCar, 0.72f);
  return root;
}

}  // namespace

// The prefab holds a function, so no object is built here. Inside this namespace the plain names
// mean the builders above, not the bare models in Models.
Engine::Prefab ProductPrefab(const Gameplay::AssemblyLineDefinition& line) {
  switch (line.stage) {
    case GameStagesType::motorcycle: return {"Motorcycle", Motorcycle};
    case GameStagesType::oldCar: return {"OldCar", OldCar};
    // Any stage without its own case also gets the bicycle, so a new vehicle needs a case here.
    default: return {"Bicycle", Bicycle};
  }
}

}  // namespace Content
