/*
 * Turns an empty player object into the worker and reports its state as JSON. The builder loads
 * the model, finds or creates the points where items are carried and taken, then adds the
 * components and wires them by pointer: the loader to the stack base, the collector to the take
 * point, and the mover to the animation, which in turn drives the Animator. The summary finds the
 * worker again through its mover, so it needs no link to the builder.
 */
#include "content/worker_prefab.h"

#include <memory>

#include "arcade/actor_items_ejector.h"
#include "arcade/actor_items_unloader.h"
#include "arcade/actor_repair_items_unloader.h"
#include "arcade/actor_stock_items_loader.h"
#include "arcade/carried_items_restorable.h"
#include "arcade/player_animation.h"
#include "arcade/player_ground_buttons_sensor.h"
#include "arcade/player_money_collector.h"
#include "arcade/player_mover.h"
#include "arcade/player_save_zone.h"
#include "clients/player_shop_sell_action.h"
#include "content/character_animations.h"
#include "content/item_prefabs.h"
#include "content/models/models.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace Content {

using namespace IdleArcadeFramework;
using namespace IdleArcadeFramework::Player;

namespace {
// Goes through the whole tree because the markers may sit deep in the model. Returns the first
// match in depth-first order, without testing the root, or null.
Engine::Transform* FindDeep(Engine::Transform& root, std::string_view name) {
  for (Engine::Transform* c : root.Children()) {
    if (c->GetGameObject()->Name() == name) return c;
    if (Engine::Transform* t = FindDeep(*c, name)) return t;
  }
  return nullptr;
}

std::shared_ptr<const Engine::AnimatorController> WorkerController() {
  return Content::WorkerAnimatorController();
}
}  // namespace

// A null player gives null before the build is opened. Call it once per player, since each call
// adds another model and another set of components.
Engine::GameObject* BuildWorker(Engine::GameObject* player) {
  if (!player) return nullptr;
  Engine::World& world = Engine::World::Current();
  world.BeginBuild();
  Engine::Transform& root = player->GetTransform();
  Engine::GameObject* model = Models::Worker(&root);
  Engine::Transform* stackBase = FindDeep(model ? model->GetTransform() : root, "StackBase");
  Engine::Transform* takePoint = FindDeep(model ? model->GetTransform() : root, "TakePoint");
  // A model without the marker still gets a working stack: 1 unit up and 0.35 behind the root, as
  // +z is forward.
  if (!stackBase) {
    stackBase = &Engine::GameObject::Create("StackBase", &root)->GetTransform();
    stackBase->SetLocalPosition({0, 1.0f, -0.35f});
  }
  // The same fallback for the take point, placed 0.4 in front.
  if (!takePoint) {
    takePoint = &Engine::GameObject::Create("TakePoint", &root)->GetTransform();
    takePoint->SetLocalPosition({0, 1.0f, 0.4f});
  }
  auto* scan = Engine::GameObject::Create("ForwardScanPoint", &root);
  scan->GetTransform().SetLocalPosition({0, 0.5f, 0.2f});

  auto* body = player->AddComponent<Engine::CapsuleCollider>();
  body->SetRadius(0.35f);
  body->SetHeight(1.7f);
  // Half of the 1.7 height, so the capsule stands on the player's origin instead of sinking into
  // the floor.
  body->SetCenter({0, 0.85f, 0});

  auto* mover = player->AddComponent<PlayerMover>();
  mover->_prefix = BalanceFieldPrefix::Player;
  mover->_moveSpeed = 5.0f;
  mover->_moveAcceleration = 10.0f;
  mover->_forwardScanPoint = &scan->GetTransform();
  mover->_forwardScanDistance = 0.5f;
  // A bit mask, not a layer index: a layer numbered 3 would give 8. Only the walls' bit is set.
  mover->_layerSencitiveForPlayer = 1u << WallsLayer;

  player->AddComponent<ActorItemsEjector>();
  auto* loader = player->AddComponent<ActorStockItemsLoader>();
  loader->_prefix = BalanceFieldPrefix::Player;
  loader->_loadItemsStartPoint = stackBase;
  // What it carries is kept in the level snapshot and loaded again after a restart.
  player->AddComponent<CarriedItemsRestorable>()->_loader = loader;
  player->AddComponent<ActorRepairItemsUnloader>();
  auto* unloader = player->AddComponent<ActorItemsUnloader>();
  unloader->_unloadPeriod = 0.2f;

  auto* animator = player->AddComponent<Engine::Animator>();
  animator->SetController(WorkerController());
  auto* animation = player->AddComponent<PlayerAnimation>();
  animation->_animator = animator;
  // Wired here and not with the mover's other fields because the animation component has only just
  // been created.
  mover->_animation = animation;

  auto* collector = player->AddComponent<PlayerMoneyCollector>();
  collector->_takePoint = takePoint->GetGameObject();
  collector->_flyUpFactor = 0.6f;
  collector->_flyUpDuration = 0.35f;
  player->AddComponent<PlayerGroundButtonsSensor>();
  player->AddComponent<PlayerShopSellAction>();  // standing in a shop's sell zone sells to its queue
  player->AddComponent<PlayerSaveZoneSensor>();
  world.EndBuild();
  return player;
}

// May be called with no world or no worker, and then gives {}. The ordered type keeps the keys in
// the order they are written here.
nlohmann::ordered_json PlayerSummary() {
  auto* world = Engine::World::CurrentOrNull();
  auto* mover = world ? world->FindObjectOfType<PlayerMover>() : nullptr;
  if (!mover) return nlohmann::ordered_json::object();
  nlohmann::ordered_json out;
  const glm::vec3 p = mover->GetTransform().Position();
  out["x"] = p.x;
  out["z"] = p.z;
  // Created before the loader is looked up, so "carried" is present as an empty array even without
  // a loader.
  nlohmann::ordered_json carried = nlohmann::ordered_json::array();
  if (auto* loader = mover->GetGameObject()->GetComponent<ActorItemsLoader>())
    for (auto* item : loader->LoadedItems()) carried.push_back(std::string(GameItemsTypeName(item->ItemType())));
  out["carried"] = std::move(carried);
  out["speed"] = mover->Speed();  // world units per second; 0 once the stick is released
  return out;
}

}  // namespace Content
