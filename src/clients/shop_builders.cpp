/*
 * Assembles a line's parking row and shop out of child objects and components, and makes the
 * prefabs that their pools copy. The row is built first, because BuildShop takes the warehouse
 * from its parts. The builders create objects, fill in the fields of their components and link
 * them to each other; a pool made here gets a prefab, a size of at least zero and an inactive
 * holder as parent. The prefab functions build nothing when called: they return a closure with its
 * own copy of the settings, which makes one object per call.
 */
#include "clients/shop_builders.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "arcade/grid_placement.h"
#include "arcade/move_parabola.h"
#include "clients/actor_navmesh_movement.h"
#include "clients/client_driver.h"
#include "clients/cliets_shop_payment.h"
#include "clients/client_money.h"
#include "clients/clients_queue.h"
#include "clients/counter_warehouse.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/game_nav_mesh_npc.h"
#include "clients/game_npc_animations.h"
#include "clients/npc_navmesh_controller.h"
#include "clients/npc_spline_mover.h"
#include "clients/product_warehouse_mover.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/spline/spline_path.h"
#include "platform/ui/world_label.h"

using Engine::GameObject;

namespace {

using Engine::BuildScope;


/// A trigger box on its own object.
GameObject* TriggerBox(Engine::Transform* parent, const char* name, glm::vec3 localPosition, glm::vec3 size) {
  GameObject* go = Engine::CreateChild(parent, name, localPosition);
  auto* box = go->AddComponent<Engine::BoxCollider>(size);
  // Raising the centre by half the height puts localPosition at the middle of the box's floor: a
  // box 2 m high reaches from 0 to 2 m above it.
  box->SetCenter({0.0f, size.y * 0.5f, 0.0f});
  box->SetTrigger(true);
  return go;
}

// Turns local +Z towards the direction by yaw alone, so y is ignored and the length does not
// matter. (0, 0, 1) gives no turn and (1, 0, 0) gives 90 degrees; a zero vector also gives no
// turn.
glm::quat Facing(glm::vec3 direction) {
  return glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0, 1, 0));
}

// The path's object sits at the parent's origin without a turn of its own, so the points are read
// in the parent's space. Choose the parent by the space the points are given in.
Engine::SplinePath* Path(Engine::Transform* parent, const char* name, const std::vector<glm::vec3>& local) {
  auto* path = Engine::CreateChild(parent, name, glm::vec3(0.0f))->AddComponent<Engine::SplinePath>();
  path->SetLocalPoints(local);
  return path;
}

}  // namespace

// --- parking row ------------------------------------------------------------------------

WarehouseParts BuildWarehouse(Engine::Transform* line, const WarehouseSettings& s) {
  BuildScope scope;
  WarehouseParts out;
  const int count = std::max(1, s.placementsCount);
  glm::vec3 dir = s.rowDirection;
  dir.y = 0.0f;
  // A zero or purely vertical direction cannot be normalised once y is dropped, so the row then
  // falls back to +X.
  dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(1, 0, 0);
  // One spacing per slot, so the end marker stands one spacing beyond the last slot: 4 slots 3 m
  // apart give 12 m, with the last slot at 9 m.
  const float length = static_cast<float>(count) * std::max(0.01f, s.slotSpacing);

  // The root stands on the first slot, so everything parented to it is placed relative to that
  // slot and not to the line's origin.
  out.root = Engine::CreateChild(line, "FinishedGoodsWarehouse", s.start);
  Engine::Transform* root = &out.root->GetTransform();
  GameObject* from = Engine::CreateChild(root, "ParkStartPosition", glm::vec3(0.0f));
  from->GetTransform().SetLocalRotation(Facing(dir));
  GameObject* to = Engine::CreateChild(root, "ParkEndPosition", dir * length);
  // Halfway between the first and last slots, not between the two markers: (12 - 3) * 0.5 = 4.5 m
  // for 4 slots 3 m apart.
  const glm::vec3 middle = dir * (length - s.slotSpacing) * 0.5f;
  // The box is long in its local z, and the turn below lays that side along the row. With 4 slots
  // 3 m apart it is 13.5 m long, from -2.25 m to 11.25 m, so it passes both end slots by 2.25 m.
  GameObject* park = TriggerBox(root, "ShopParkPoint", middle,
                                {s.parkTriggerDepth.z, s.parkTriggerDepth.y, length + s.slotSpacing * 0.5f});
  park->GetTransform().SetLocalRotation(Facing(dir));
  out.parkPoint = park->AddComponent<ShopParkPoint>();
  out.warehouse = out.root->AddComponent<FinishedGoodsWarehouse>();
  out.warehouse->_placementsCount = count;
  out.warehouse->_parkStartPosition = from;
  out.warehouse->_parkEndPosition = to;
  out.warehouse->_parkPoint = out.parkPoint;

  // Eight points from the last machine to the first slot; the mover re-aims the last three.
  const glm::vec3 a = s.productPathStart, b = s.start;
  // Tells on which side of the row the path starts, so the last points come in from that side
  // whether the row lies at a greater or a smaller z than the machine.
  const float side = b.z >= a.z ? 1.0f : -1.0f;
  // Keeps the machine's x and stops 2.4 m short of the row in z. From (0, 0, 12) to a slot at
  // (-4.5, 0, 16) the bend is at (0, 0, 13.6).
  const glm::vec3 bend{a.x, 0.0f, b.z - side * 2.4f};
  std::vector<glm::vec3> points;
  // Both ends are included, which gives five points; the three added below make the eight that
  // ProductWarehouseMover::kPathPoints names. Changing either number shifts which points are
  // re-aimed.
  for (int i = 0; i <= 4; ++i) points.push_back(glm::mix(a, bend, static_cast<float>(i) / 4.0f));
  points.push_back({b.x - 0.5f, b.y, b.z - side * 1.6f});
  points.push_back({b.x, b.y, b.z - side * 0.8f});
  points.push_back(b);
  // Parented to the line and not to the row's root, because both ends of the path are in line
  // space.
  out.productPath = Path(line, "ProductMoveSpline", points);

  GameObject* counter = Engine::CreateChild(root, "CounterWarehouse", middle + s.counterOffset);
  auto* view = counter->AddComponent<CounterWarehouseView>();
  auto* label = Engine::CreateChild(&counter->GetTransform(), "CountView", glm::vec3(0.0f))->AddComponent<Engine::WorldLabel>();
  label->Offset = glm::vec3(0.0f);
  label->FontSize = s.counterFontSize;
  view->CountView = label;
  auto* icon = Engine::CreateChild(&counter->GetTransform(), "Icon", {0.0f, 0.6f, 0.0f})->AddComponent<Engine::WorldLabel>();
  icon->Offset = glm::vec3(0.0f);
  icon->ShowRing = true;
  icon->RingFill = 1.0f;
  icon->RingRadius = 26.0f;
  icon->RingThickness = 10.0f;
  view->Icon = icon->GetGameObject();
  out.counter = counter->AddComponent<CounterWarehouse>();
  out.counter->_warehouse = out.root;
  return out;
}

// Adds just the components that are missing, so a second call on the same product changes nothing
// but the speed. A null product gives null back.
ProductWarehouseMover* AddWarehouseMover(GameObject* product, float moveSpeed) {
  if (!product) return nullptr;
  if (!product->GetComponent<NPCSplineMover>()) product->AddComponent<NPCSplineMover>();
  auto* mover = product->GetComponent<ProductWarehouseMover>();
  if (!mover) mover = product->AddComponent<ProductWarehouseMover>();
  mover->_moveSpeed = moveSpeed;
  if (!product->GetComponent<Engine::Collider>()) {
    auto* body = product->AddComponent<Engine::BoxCollider>(glm::vec3(0.6f));
    // Half the box's 0.6 m height, so the body stands on the product's origin instead of sinking
    // half below it.
    body->SetCenter({0.0f, 0.3f, 0.0f});
  }
  return mover;
}

// --- prefabs ----------------------------------------------------------------------------

Engine::Prefab ClientPrefab(ClientSettings s) {
  // The settings are captured by value because the closure outlives this call; a reference to the
  // parameter would dangle by the time a pool builds a client.
  return {"Client", [s](Engine::Transform* parent) {
            GameObject* go = GameObject::Create("Client", parent);
            go->SetLayer(s.layer);
            if (s.model) s.model(&go->GetTransform());
            auto* agent = go->AddComponent<Engine::NavMeshAgent>();
            agent->SetRadius(s.radius);
            auto* walker = go->AddComponent<ActorNavmeshMovement>();
            walker->_speed = s.speed;
            auto* animations = go->AddComponent<GameNPCAnimations>();
            animations->_speedAnimationFactor = s.speedAnimationFactor;
            auto* npc = go->AddComponent<GameNavMeshNPC>();
            npc->_moneyPayPoint = Engine::CreateChild(&go->GetTransform(), "MoneyPayPoint", s.payPoint);
            go->AddComponent<IdleArcadeFramework::MoveParabola>();  // the jump onto a vehicle, made with the client
            // A trigger body: the collector sees it, the worker is not pushed by the queue.
            go->AddComponent<Engine::CapsuleCollider>()->SetTrigger(true);
            return go;
          }};
}

Engine::Prefab ClientDriverPrefab(DriverSettings s) {
  return {"ClientDriver", [s](Engine::Transform* parent) {
            GameObject* go = GameObject::Create("ClientDriver", parent);
            ClientDriver* d = nullptr;
            // A new DriverKind needs its own case here, since the code below writes through d
            // whatever the kind.
            switch (s.kind) {
              case DriverKind::Plain: d = go->AddComponent<ClientDriver>(); break;
              case DriverKind::Bicycle: d = go->AddComponent<BicycleClientDriver>(); break;
              case DriverKind::Motorcycle: d = go->AddComponent<MotorcycleClientDriver>(); break;
              case DriverKind::Car: d = go->AddComponent<VehicleDriver>(); break;
            }
            go->AddComponent<NPCSplineMover>();
            if (s.model) s.model(&go->GetTransform());
            d->_driveOnPositionSpeed = s.speed;
            d->_productAnchor = Engine::CreateChild(&go->GetTransform(), "ProductAnchor", s.productAnchor);
            // The scale is on the anchor, so it reaches what is parented there and leaves the
            // vehicle's frame at its own size.
            d->_productAnchor->GetTransform().SetLocalScale(s.productScale);
            d->_productAnchor->GetTransform().ReserveChildren(1);  // the product rides here
            // A car gets no seat even when clientSeat is left at its default of true.
            if (s.clientSeat && s.kind != DriverKind::Car) {
              d->_clientAnchor = Engine::CreateChild(&go->GetTransform(), "ClientAnchor", s.clientAnchor);
              d->_clientAnchor->GetTransform().ReserveChildren(1);
            }
            return go;
          }};
}

Engine::Prefab MoneyItemPrefab(MoneySettings s) {
  return {"ClientMoney", [s](Engine::Transform* parent) {
            GameObject* go = GameObject::Create("ClientMoney", parent);
            auto* money = go->AddComponent<ClientMoney>();
            money->_value = s.value;
            money->_height = s.height;
            money->_effectDuration = s.effectDuration;
            money->_rotationStrange = s.rotationStrength;
            money->_localMove = s.localMove;
            money->_view = s.model ? s.model(&go->GetTransform()) : nullptr;
            // Covers both an unset model and a builder that returns null, so _view is set either
            // way.
            if (!money->_view) money->_view = Engine::CreateChild(&go->GetTransform(), "View", glm::vec3(0.0f));
            return go;
          }};
}

Engine::Prefab PopupMessagePrefab(float fontSize, glm::vec4 color) {
  return {"PopupMessage", [fontSize, color](Engine::Transform* parent) {
            GameObject* go = GameObject::Create("PopupMessage", parent);
            auto* label = go->AddComponent<Engine::WorldLabel>();
            label->Offset = glm::vec3(0.0f);
            label->FontSize = fontSize;
            label->Color = color;
            auto* message = go->AddComponent<PopupMessage>();
            // One label fills both roles, so what the popup does to its view and to its canvas
            // group lands on the same object.
            message->_view = label;
            message->_canvasGroup = label;
            return go;
          }};
}

// --- shop -------------------------------------------------------------------------------

ShopParts BuildShop(Engine::Transform* line, const WarehouseParts& row, const ShopSettings& s) {
  BuildScope scope;
  ShopParts out;
  out.root = Engine::CreateChild(line, "ProductsShop", s.moneyPile);
  Engine::Transform* root = &out.root->GetTransform();

  // The money pile on the shop's object: grid, payment, value popup.
  out.pile = out.root->AddComponent<IdleArcadeFramework::GridPlacementCollectableItems>();
  out.pile->_size = s.moneyPileSize;
  out.pile->_step = s.moneyPileStep;
  // Spare notes are parented to this inactive object. It must be made before the pool, which is
  // given its transform.
  GameObject* moneyHolder = Engine::CreateChild(root, "MoneyPool", glm::vec3(0.0f));
  moneyHolder->SetActive(false);
  out.payment = out.root->AddComponent<ClietsShopPayment>();
  out.payment->_pool = GameFramework::SimplePool<IdleArcadeFramework::CollectableItem>(s.money, std::max(0, s.moneyPoolSize),
                                                                                        &moneyHolder->GetTransform());
  GameObject* popupHolder = Engine::CreateChild(root, "PopupPool", glm::vec3(0.0f));
  popupHolder->SetActive(false);
  out.popup = out.root->AddComponent<PurchasePricePopup>();
  out.popup->_messages = GameFramework::SimplePool<PopupMessage>(s.popup, std::max(0, s.popupPoolSize), &popupHolder->GetTransform());

  // Place (0, 0, 0) lies on the pile's own position, so the centre is half of size minus one steps
  // away. For 3 x 2 places at 0.45 and 0.6 m that is 0.45 m in x and 0.3 m in z; the height is
  // left out below so that the zone stays on the floor.
  const glm::vec3 pileCentre = (s.moneyPileSize - glm::vec3(1.0f)) * s.moneyPileStep * 0.5f;
  GameObject* zone = TriggerBox(root, "MoneySensorZone", glm::vec3(0.0f), s.moneyZoneSize);
  // The pile lays its notes along the world's axes from its own position, whatever way the
  // line stands: the zone goes round the pile in the world.
  zone->GetTransform().SetPosition(root->Position() + glm::vec3(pileCentre.x, 0.0f, pileCentre.z));
  out.moneyZone = zone->AddComponent<MoneySensorZone>();
  out.moneyZone->_gridPlacement = out.pile;
  out.moneyZone->_toIndex = glm::ivec3(s.moneyPileSize);

  out.queue = Engine::CreateChild(line, "ClientsQueue", glm::vec3(0.0f))->AddComponent<ClientsQueue>();
  out.queue->_spline = Path(&out.queue->GetTransform(), "QueuePath", s.queuePath);
  out.queue->_maxCountClients = s.maxClients;
  out.queue->_queueRandomRadius = s.queueRandomRadius;
  out.exitPath = Path(line, "DrivePath", s.exitPath);

  // Must share its object with the payment component, which ProductsShop::Awake looks up there.
  // Awake also reads the exit path, the driver prefab and the pool size, so these have to be set
  // before the shop wakes.
  out.shop = out.root->AddComponent<ProductsShop>();
  out.shop->_clients = out.queue;
  out.shop->_goodsWarehouse = row.warehouse;
  out.shop->_drivePath = out.exitPath;
  out.shop->_clientDriver = s.clientDriver;
  out.shop->_driverPoolSize = s.driverPoolSize;
  out.shop->_price = s.price;
  out.shop->_moneyCoinsByUnit = s.moneyCoinsByUnit;

  // Parented to the line, since the shop's own object stands at the money pile and would shift the
  // zone by that offset.
  GameObject* sell = TriggerBox(line, "ShopSellPoint", s.sellZone, s.sellZoneSize);
  out.sellPoint = sell->AddComponent<ShopSellPoint>();
  out.sellPoint->_shop = out.shop;
  out.sellPoint->_sensorView = s.sellZoneMarker ? s.sellZoneMarker(&sell->GetTransform()) : nullptr;
  if (!out.sellPoint->_sensorView) out.sellPoint->_sensorView = Engine::CreateChild(&sell->GetTransform(), "SensorView", glm::vec3(0.0f));

  GameObject* clients = Engine::CreateChild(line, "NPCNavmeshController", s.spawnPoint);
  GameObject* clientsHolder = Engine::CreateChild(&clients->GetTransform(), "ClientsPool", glm::vec3(0.0f));
  clientsHolder->SetActive(false);
  out.spawner = clients->AddComponent<NPCNavmeshController>();
  out.spawner->_npcPool = GameFramework::SimplePool<GameNavMeshNPC>(s.client, std::max(0, s.clientPoolSize), &clientsHolder->GetTransform());
  out.spawner->_spawnPoint = clients;
  out.spawner->_spawnPeriodMin = s.spawnPeriodMin;
  // Keeps the range in order: a minimum of 5 s with a maximum of 4 s becomes a fixed 5 s.
  out.spawner->_spawnPeriodMax = std::max(s.spawnPeriodMin, s.spawnPeriodMax);
  out.spawner->_clientsQueue = out.queue;

  // Past the path's end, not on it: a box round the end point would reach half its depth back
  // along the path and take riders still seated.
  glm::vec3 end{0.0f}, along{0.0f, 0.0f, 1.0f};
  if (!s.exitPath.empty()) end = s.exitPath.back();
  if (s.exitPath.size() >= 2) {
    glm::vec3 step = s.exitPath.back() - s.exitPath[s.exitPath.size() - 2];
    step.y = 0.0f;
    // When the last two points coincide or differ only in height there is no heading to take, and
    // +Z is kept.
    if (glm::length(step) > 1e-4f) along = glm::normalize(step);
  }
  // Half the depth moves the near face onto the path's end, and the clearance then pushes it
  // further. A path ending at (12, 0, 40) along +Z with a depth of 3 m and 0.5 m clearance puts
  // the centre at z = 42 and the near face at 40.5.
  const glm::vec3 collectorAt = end + along * (s.collectorSize.z * 0.5f + std::max(0.0f, s.collectorClearance));
  GameObject* collector = TriggerBox(line, "NPCCollector", collectorAt, s.collectorSize);
  collector->GetTransform().SetLocalRotation(Facing(along));
  collector->SetLayer(s.collectorLayer);
  out.collector = collector->AddComponent<NPCCollector>();
  return out;
}

MoneyPaymentFX* BuildMoneyPaymentFX(Engine::Transform* worker, const PaymentFXSettings& s) {
  BuildScope scope;
  GameObject* go = Engine::CreateChild(worker, "MoneyPaymentFX", glm::vec3(0.0f));
  // Hangs below the worker, so the starting point of the coins moves along with it.
  GameObject* source = Engine::CreateChild(&go->GetTransform(), "SourcePoint", s.source);
  GameObject* holder = GameObject::Create("PaymentCoins");  // flying coins live in the world, not on the worker
  holder->SetActive(false);
  auto* fx = go->AddComponent<MoneyPaymentFX>();
  // A local copy for the closure to own, as the settings are passed by reference and may be gone
  // when a coin is built.
  Engine::Prefab coin = s.coin;
  Engine::Prefab withItem{coin.name.empty() ? "Coin" : coin.name, [coin](Engine::Transform* parent) {
                            GameObject* c = coin ? coin.build(parent) : GameObject::Create("Coin", parent);
                            // The pool hands out MoneyPaymentFXItem components, so a plain model,
                            // or the empty object used when no coin prefab is set, gets one here;
                            // a model that brings its own keeps it.
                            if (c && !c->GetComponent<MoneyPaymentFXItem>()) c->AddComponent<MoneyPaymentFXItem>();
                            return c;
                          }};
  fx->_itemsPool = GameFramework::SimplePool<MoneyPaymentFXItem>(withItem, std::max(0, s.poolSize), &holder->GetTransform());
  fx->_sourcePoint = source;
  fx->_jumpPower = s.jumpPower;
  fx->_jumpDuration = s.jumpDuration;
  return fx;
}
