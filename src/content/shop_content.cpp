#include "content/shop_content.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "clients/counter_warehouse.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/npc_navmesh_controller.h"
#include "clients/products_shop.h"
#include "clients/shop_builders.h"
#include "content/character_animations.h"
#include "content/hall_walls.h"
#include "content/item_prefabs.h"
#include "content/line_content.h"
#include "content/models/model_parts.h"
#include "content/models/models.h"
#include "content/product_prefabs.h"
#include "factory/assembly_line.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/device/random.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace Content {

namespace {

using Engine::GameObject;
using Engine::Transform;
using Gameplay::AssemblyLineDefinition;
namespace P = Models::Parts;

// --- layout (line space, metres) ------------------------------------------------------

constexpr float kRowZ = 15.0f;          ///< the parking row
constexpr float kRowStartX = -4.6f;     ///< its first slot, in front of the belt
constexpr float kShopX = 4.2f;          ///< sell zone, counter and queue, in front of the stocks
constexpr float kSellZ = 15.0f;
constexpr float kCounterZ = 17.0f;
constexpr float kQueueHeadZ = 18.6f;
constexpr float kQueueSpacing = 1.0f;   ///< metres between two queued clients
constexpr float kExitLaneX = -1.3f;     ///< the drivers' lane, from the row's middle to the street
constexpr glm::vec3 kPileOrigin{4.2f, 0.0f, 12.0f};  ///< slot (0, 0, 0) of the money pile
constexpr glm::vec3 kPileSize{3, 8, 2};  ///< notes along the world's x, layers, along z
constexpr glm::vec3 kPileStep{0.66f, 0.07f, 0.4f};  ///< a note is 0.62 × 0.06 × 0.34 m
constexpr glm::vec3 kCounterSize{2.8f, 0.8f, 0.8f};
constexpr float kStreetLaneZ = 3.5f;    ///< world z of the lane along the street, from the hall's front edge
constexpr float kOutside = 4.0f;        ///< metres past the hall's front edge where the exit path ends

/// World → the line's space and back, by its pose alone: a closed line may stand flattened
/// (its rise starts at zero height), which its matrix would fold into the points.
glm::vec3 ToLine(const Transform& line, glm::vec3 world) {
  return glm::inverse(line.Rotation()) * (world - line.Position());
}
glm::vec3 ToWorld(const Transform& line, glm::vec3 local) { return line.Position() + line.Rotation() * local; }

/// The hall's front corner nearest the line's queue, in world space: -1 left, +1 right.
float CornerSide(const Transform& line) {
  const glm::vec3 queue = ToWorld(line, {kShopX, 0.0f, kQueueHeadZ});
  return queue.x < 0.0f ? -1.0f : 1.0f;
}

/// The seat of the rider on each vehicle, driver space: the seated poses keep the hips 0.5 m
/// above the figure's root, so the anchor is the seat's height less that.
DriverSettings Driver(const AssemblyLineDefinition& def) {
  DriverSettings d;
  d.speed = 4.0f;
  switch (def.stage) {
    case GameStagesType::motorcycle:
      d.kind = DriverKind::Motorcycle;
      d.clientAnchor = {0.0f, 0.55f, -0.3f};
      d.speed = 6.0f;
      break;
    case GameStagesType::oldCar:
      d.kind = DriverKind::Car;  // the client gets in: nobody shows on the seat
      d.clientSeat = false;
      d.speed = 6.0f;
      break;
    default:
      d.kind = DriverKind::Bicycle;
      d.clientAnchor = {0.0f, 1.0f, -0.5f};
      break;
  }
  return d;
}

ClientSettings Client() {
  ClientSettings c;
  c.speedAnimationFactor = kClientSpeedAnimationFactor;
  c.layer = ClientsLayer;
  // Each client of a pool is made once, at level start, with one of the outfits drawn from
  // the seeded generator: the same seed makes the same crowd.
  c.model = [](Transform* parent) {
    const int outfit = Engine::Random::Global().Range(0, Models::ClientOutfitCount());
    GameObject* model = Models::Client(parent, outfit);
    model->AddComponent<Engine::Animator>()->SetController(ClientAnimatorController());
    return model;
  };
  return c;
}

/// The shop counter: a low kiosk in the line's colour between the sell zone and the queue.
void BuildCounter(Transform* line, const AssemblyLineDefinition& def) {
  GameObject* counter = GameObject::Create("ShopCounter", line);
  counter->GetTransform().SetLocalPosition({kShopX, 0.0f, kCounterZ});
  P::Mesh(counter, Engine::Meshes::RoundedBox(0.2f), {0, kCounterSize.y * 0.5f, 0}, kCounterSize, def.theme, {}, "Body");
  P::Mesh(counter, Engine::Meshes::RoundedBox(0.3f), {0, kCounterSize.y + 0.04f, 0},
          {kCounterSize.x + 0.2f, 0.08f, kCounterSize.z + 0.2f}, {0.96f, 0.96f, 0.93f, 1}, {}, "Top");
  // Kept low: the camera looks over it at the sell zone behind. A cash box and a coin sign
  // on top say what it is.
  P::Mesh(counter, Engine::Meshes::RoundedBox(0.3f), {0.8f, kCounterSize.y + 0.18f, 0}, {0.5f, 0.28f, 0.4f},
          {0.30f, 0.32f, 0.36f, 1}, {}, "CashBox");
  P::Mesh(counter, Engine::Meshes::Cylinder(20), {-0.6f, kCounterSize.y + 0.32f, 0}, {0.5f, 0.5f, 0.06f},
          {1.0f, 0.80f, 0.20f, 1}, P::Euler(90, 0, 0), "CoinSign");
  auto* box = counter->AddComponent<Engine::BoxCollider>();
  box->SetSize(kCounterSize);
  box->SetCenter({0, kCounterSize.y * 0.5f, 0});
  counter->SetLayer(WallsLayer);
  counter->AddComponent<Engine::NavMeshObstacle>()->SetBox({0, kCounterSize.y * 0.5f, 0}, kCounterSize + glm::vec3(0.2f));
}

/// A round pad with a coin's face: where the worker stands to sell. Returns the bright marker
/// the sell point shows while something is parked; a dimmed copy a little below it stays, so
/// the pad is found before the first product arrives.
GameObject* SellZoneMarker(Transform* parent, glm::vec4 theme) {
  const glm::vec4 grey{0.62f, 0.63f, 0.66f, 1.0f};
  GameObject* dim = Models::GroundPad(parent, glm::mix(theme, grey, 0.65f));
  dim->GetTransform().SetLocalScale(glm::vec3(1.3f));
  dim->GetTransform().SetLocalPosition({0, -0.015f, 0});
  dim->SetName("SellPadDimmed");
  P::Mesh(dim, Engine::Meshes::Cylinder(20), {0, 0.06f, 0}, {0.5f, 0.03f, 0.5f}, {0.80f, 0.76f, 0.62f, 1}, {}, "Coin");
  GameObject* marker = Models::GroundPad(parent, theme);
  marker->GetTransform().SetLocalScale(glm::vec3(1.3f));
  GameObject* coin = P::Mesh(marker, Engine::Meshes::Cylinder(20), {0, 0.06f, 0}, {0.5f, 0.03f, 0.5f},
                             {1.0f, 0.80f, 0.20f, 1}, {}, "Coin");
  P::Mesh(coin, Engine::Meshes::Box(), {0, 0.6f, 0}, {0.12f, 0.5f, 0.5f}, {0.85f, 0.62f, 0.10f, 1}, {}, "Mark");
  return marker;
}

}  // namespace

int MoneyUnit(const AssemblyLineDefinition& def) {
  // A few notes per sale: one per 5 coins for the cheap products, one per 10 for the cars.
  return def.stage == GameStagesType::oldCar ? 10 : 5;
}

int ParkingSlots(const AssemblyLineDefinition& line) { return line.stage == GameStagesType::oldCar ? 3 : 4; }

Engine::Prefab ParkingProductPrefab(const AssemblyLineDefinition& line) {
  Engine::Prefab base = ProductPrefab(line);
  return {base.name, [base](Transform* parent) {
            GameObject* product = base.build(parent);
            AddWarehouseMover(product, 3.0f);
            return product;
          }};
}

WarehouseParts BuildParkingRow(AssemblyLine* line, const AssemblyLineDefinition& def, const LineLayout& layout) {
  WarehouseSettings w;
  w.placementsCount = ParkingSlots(def);
  // The row ends before the sell zone; old cars need the wider spacing.
  const float rowEnd = kShopX - 1.8f;
  w.slotSpacing = (rowEnd - kRowStartX) / static_cast<float>(w.placementsCount);
  w.start = {kRowStartX, 0.0f, kRowZ};
  w.rowDirection = {1, 0, 0};
  w.productPathStart = {layout.beltX, 0.57f, layout.lastStationZ};
  w.counterOffset = {0.0f, 3.0f, 0.0f};
  return BuildWarehouse(&line->GetTransform(), w);
}

void BuildLineShop(AssemblyLine* line, const AssemblyLineDefinition& def, const LineLayout&, const WarehouseParts& row) {
  Transform* lineT = &line->GetTransform();
  BuildCounter(lineT, def);

  const HallWallsSettings hall;
  const float side = CornerSide(*lineT);
  const float halfX = hall.hallSize.x * 0.5f, frontZ = -hall.hallSize.y * 0.5f;
  const float cornerX = side * (halfX - hall.wallThickness - hall.entranceWidth * 0.5f);
  const float laneZ = frontZ + kStreetLaneZ;

  ShopSettings s;
  s.moneyCoinsByUnit = MoneyUnit(def);
  MoneySettings money;
  money.value = s.moneyCoinsByUnit;
  money.model = [](Transform* parent) { return Models::MoneyNote(parent); };
  money.height = kPileStep.y;
  s.money = MoneyItemPrefab(money);
  s.sellZone = {kShopX, 0.0f, kSellZ};
  const glm::vec4 theme = def.theme;
  s.sellZoneMarker = [theme](Transform* parent) { return SellZoneMarker(parent, theme); };
  s.moneyPile = kPileOrigin;
  s.moneyPileSize = kPileSize;
  s.moneyPileStep = kPileStep;
  // A full pile and, while the worker takes it, as many notes again flying to the worker as
  // the next clients' pay lands: a pool of the places alone ran dry with helpers at work.
  s.moneyPoolSize = 2 * static_cast<int>(kPileSize.x * kPileSize.y * kPileSize.z);
  s.queuePath = {{kShopX, 0.0f, kQueueHeadZ},
                 {kShopX, 0.0f, kQueueHeadZ + kQueueSpacing * static_cast<float>(kQueueLength - 1)}};
  s.maxClients = kQueueLength;
  // A client takes the product from behind it in the row and rides it forward into the lane,
  // clear of the counter, to the street, along the street to the corner and out through the
  // opening.
  const glm::vec3 laneWorld = ToWorld(*lineT, {kExitLaneX, 0.0f, kQueueHeadZ});
  s.exitPath = {{kExitLaneX, 0.0f, kRowZ + 3.5f},
                {kExitLaneX, 0.0f, kRowZ + 6.0f},
                ToLine(*lineT, {laneWorld.x, 0.0f, laneZ + 1.5f}),
                ToLine(*lineT, {cornerX, 0.0f, laneZ}),
                ToLine(*lineT, {cornerX, 0.0f, frontZ - kOutside})};
  s.clientDriver = ClientDriverPrefab(Driver(def));
  s.client = ClientPrefab(Client());
  s.collectorLayer = ClientExitsLayer;
  // The queue, those walking in, and those riding away: with helpers at work a shop sells
  // fast enough that up to a queue's worth of riders are on the way out at once.
  s.clientPoolSize = 2 * kQueueLength;
  // Each rider carries one client: with as many vehicles as clients the pool never has to make
  // one in play (four were made at first and a busy shop grew it to six).
  s.driverPoolSize = s.clientPoolSize;
  s.spawnPoint = ToLine(*lineT, {cornerX, 0.0f, frontZ + 2.0f});
  s.spawnPeriodMin = 1.5f;
  s.spawnPeriodMax = 3.5f;
  ShopParts shop = BuildShop(lineT, row, s);

  line->_npcController = shop.spawner;
  // The line's balance is read when the game starts: the shop asks its price when the line opens.
  Engine::ObjectRef<ProductsShop> shopRef(shop.shop);
  line->OnOpened.Add([shopRef](AssemblyLine& opened) {
    if (ProductsShop* p = shopRef.Get(); p && opened.ProductionCost() > 0) p->_price = opened.ProductionCost();
  });
}

}  // namespace Content
