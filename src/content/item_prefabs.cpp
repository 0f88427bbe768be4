/*
 * Builds the templates of carried parts and money notes, and switches off collisions between
 * physics layers. Each template is a name plus a function that makes the object under a given
 * parent, so nothing exists until that function runs. Portable items get a solid box, a mover and
 * a sleeping body, while money is a trigger with neither. Both stamp their kind and stacking
 * height on the item component.
 */
#include "content/item_prefabs.h"

#include "arcade/collectable_item.h"
#include "arcade/move_parabola.h"
#include "arcade/portable_item.h"
#include "content/models/models.h"
#include "lines/assembly_line_definition.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace Content {

using IdleArcadeFramework::GameItemsType;

// A kind missing here silently gets the paint can's 0.4, and Model falls back to an unpainted can,
// so a new kind needs a case in both.
float ItemHeight(GameItemsType type) {
  switch (type) {
    case GameItemsType::WheelBicycle:
    case GameItemsType::WheelMotorcycle:
    case GameItemsType::WheelOldCar: return 0.3f;
    case GameItemsType::GlassMotorcycle:
    case GameItemsType::GlassOldCar: return 0.2f;
    case GameItemsType::DoorsOldCar: return 0.25f;
    case GameItemsType::FixTools: return 0.3f;
    case GameItemsType::ClientMoney: return 0.06f;
    default: return 0.4f;  // paint cans
  }
}

namespace {
Engine::GameObject* Model(GameItemsType type, Engine::Transform* parent) {
  switch (type) {
    case GameItemsType::PaintBicycle:
    case GameItemsType::PaintMotorcycle:
    case GameItemsType::PaintOldCar: {
      // A paint can wears the theme of the line it feeds.
      const Gameplay::AssemblyLineDefinition* line = Gameplay::FindAssemblyLineDefinition(type);
      // A paint kind that no line definition claims still gets a model, in the unpainted colour.
      return Models::PaintCan(parent, line ? line->theme : Models::kUnpainted);
    }
    case GameItemsType::WheelBicycle:
    case GameItemsType::WheelMotorcycle:
    case GameItemsType::WheelOldCar: return Models::Wheel(parent);
    case GameItemsType::GlassMotorcycle:
    case GameItemsType::GlassOldCar: return Models::Glass(parent);
    case GameItemsType::DoorsOldCar: return Models::Door(parent);
    case GameItemsType::FixTools: return Models::RepairTools(parent);
    case GameItemsType::ClientMoney: return Models::MoneyNote(parent);
  }
  return Models::PaintCan(parent, Models::kUnpainted);
}
}  // namespace

Engine::Prefab ItemPrefab(GameItemsType type) {
  // Money leaves here because it needs a CollectableItem with a value, not a PortableItem.
  if (type == GameItemsType::ClientMoney) return MoneyNotePrefab();
  // The kind is captured by value, since the function runs after this call has returned.
  return {std::string(IdleArcadeFramework::GameItemsTypeName(type)), [type](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create(std::string(IdleArcadeFramework::GameItemsTypeName(type)), parent);
            go->SetLayer(ItemsLayer);
            Model(type, &go->GetTransform());
            auto* item = go->AddComponent<IdleArcadeFramework::PortableItem>();
            item->_itemType = type;
            item->_height = ItemHeight(type);
            auto* box = go->AddComponent<Engine::BoxCollider>();
            box->SetSize(glm::vec3(0.45f, ItemHeight(type), 0.45f));
            // Centred at half the height so the box rests on the object's origin: a wheel of 0.3
            // is centred at 0.15 and spans 0 to 0.3.
            box->SetCenter(glm::vec3(0, ItemHeight(type) * 0.5f, 0));
            item->_collider = box;
            // Made with the item rather than on first use, so that a pooled item's flights and
            // throws allocate nothing in play: the mover, and the body a drop enables.
            go->AddComponent<IdleArcadeFramework::MoveParabola>();
            go->AddComponent<Engine::Rigidbody>()->SetEnabled(false);
            return go;
          }};
}

void SetLayerCollisions() {
  // Everything on the default layer that could touch the floor is a trigger (its pairs with the
  // floor told nobody anything) or a kinematic body (which never meets a static one).
  Engine::Physics::IgnoreLayerCollision(GroundLayer, 0);
  Engine::Physics::IgnoreLayerCollision(HelpersLayer, ItemsLayer);
  Engine::Physics::IgnoreLayerCollision(HelpersLayer, GroundLayer);
  // Runs over all 32 layers, the clients' own included, so clients ignore each other as well as
  // the floor, items and helpers. A new layer that must notice clients has to be excepted here
  // too.
  for (int layer = 0; layer < 32; ++layer)
    if (layer != ClientExitsLayer) Engine::Physics::IgnoreLayerCollision(ClientsLayer, layer);
  Engine::Physics::IgnoreLayerCollision(ClientExitsLayer, GroundLayer);
}

Engine::Prefab MoneyNotePrefab(int value) {
  return {"MoneyNote", [value](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("MoneyNote", parent);
            go->SetLayer(ItemsLayer);
            Models::MoneyNote(&go->GetTransform());
            auto* note = go->AddComponent<IdleArcadeFramework::CollectableItem>();
            note->_itemType = GameItemsType::ClientMoney;
            note->_height = ItemHeight(GameItemsType::ClientMoney);
            note->_value = value;
            auto* box = go->AddComponent<Engine::BoxCollider>();
            // Taller than the 0.06 stacking height, so boxes of notes piled that closely overlap;
            // being triggers, they do not push each other apart.
            box->SetSize(glm::vec3(0.5f, 0.1f, 0.3f));
            box->SetTrigger(true);
            note->_collider = box;
            return go;
          }};
}

}  // namespace Content
