#pragma once
// Builders of a line's front end, as content lays it out: the parking row with its product
// path and park trigger and the FULL! counter; the shop with its sell zone, money pile, money
// zone and value popup; the clients' spawn point, queue and exit paths, driver pool and
// collector; and the prefabs of clients, drivers and money items.
//
//   WarehouseParts row = BuildWarehouse(&line->GetTransform(), {.start = {-4, 0, 16}, ...});
//   line->_finishedGoodsWarehouse = row.warehouse;  line->_productMoveSpline = row.productPath;
//   conveyorSettings.warehouse = row.root;  // the controller's IIsReady
//   ShopParts shop = BuildShop(&line->GetTransform(), row, {.clientDriver = ClientDriverPrefab(...), ...});
//   line->_npcController = shop.spawner;
//
// Positions are in the line's own space (metres); the row runs along `rowDirection`.
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/world.h"

namespace Engine {
class GameObject;
class SplinePath;
class Transform;
}  // namespace Engine
namespace IdleArcadeFramework {
class GridPlacementCollectableItems;
}
class AssemblyProduct;
class ClientsQueue;
class ClietsShopPayment;
class CounterWarehouse;
class FinishedGoodsWarehouse;
class MoneyPaymentFX;
class MoneySensorZone;
class NPCCollector;
class NPCNavmeshController;
class ProductsShop;
class ProductWarehouseMover;
class PurchasePricePopup;
class ShopParkPoint;
class ShopSellPoint;

using ModelBuilder = std::function<Engine::GameObject*(Engine::Transform* parent)>;

// --- parking row ------------------------------------------------------------------------

struct WarehouseSettings {
  int placementsCount = 4;                   ///< parking slots [Limit: >= 1]
  glm::vec3 start{-4.5f, 0.0f, 16.0f};       ///< first slot, line space, metres
  glm::vec3 rowDirection{1.0f, 0.0f, 0.0f};  ///< along the row, line space (normalised here)
  float slotSpacing = 3.0f;                  ///< metres between slots [Limit: > 0]
  glm::vec3 parkTriggerDepth{0.0f, 2.0f, 2.5f};  ///< height and depth of the park trigger, metres (its length spans the row)
  /// Where finished products leave the line (its last machine), line space; the product path
  /// runs from there to the row in 8 points, its last three re-aimed at each product's slot.
  glm::vec3 productPathStart{0.0f, 0.0f, 12.0f};
  glm::vec3 counterOffset{0.0f, 2.6f, 0.0f}; ///< the FULL! counter above the row's middle, metres
  float counterFontSize = 48.0f;             ///< reference units
};

struct WarehouseParts {
  Engine::GameObject* root = nullptr;  ///< carries the warehouse: give it to the conveyor as its IIsReady
  FinishedGoodsWarehouse* warehouse = nullptr;
  ShopParkPoint* parkPoint = nullptr;
  Engine::SplinePath* productPath = nullptr;  ///< the line's _productMoveSpline
  CounterWarehouse* counter = nullptr;
};

WarehouseParts BuildWarehouse(Engine::Transform* line, const WarehouseSettings& settings);

/// The path walker and warehouse mover a product prefab needs, and a small body for the park
/// trigger when it has no collider (the warehouse adds the movers itself when missing).
ProductWarehouseMover* AddWarehouseMover(Engine::GameObject* product, float moveSpeed = 3.0f);

// --- prefabs ----------------------------------------------------------------------------

struct ClientSettings {
  ModelBuilder model;                   ///< the character's look; an Animator in it plays the client's states
  float speed = 3.5f;                   ///< m/s walking to the queue (the sale draws its own)
  float radius = 0.35f;                 ///< metres of the crowd agent
  float speedAnimationFactor = 0.25f;   ///< "SpeedRatio" per m/s
  glm::vec3 payPoint{0.0f, 1.3f, 0.3f}; ///< where paid money starts, client space
  int layer = 0;                        ///< physics layer of the client's body
};
Engine::Prefab ClientPrefab(ClientSettings settings);

enum class DriverKind { Plain, Bicycle, Motorcycle, Car };
struct DriverSettings {
  DriverKind kind = DriverKind::Bicycle;
  ModelBuilder model;                        ///< optional look of the vehicle's frame (the product rides on it)
  glm::vec3 productAnchor{0.0f, 0.0f, 0.0f}; ///< where the product sits, driver space
  glm::vec3 productScale{1.0f};              ///< its scale there
  bool clientSeat = true;                    ///< cars have none: the client vanishes
  glm::vec3 clientAnchor{0.0f, 0.55f, -0.2f};///< where the client sits, driver space
  float speed = 3.0f;                        ///< m/s to the exit path and along it
};
Engine::Prefab ClientDriverPrefab(DriverSettings settings);

struct MoneySettings {
  int value = 100;               ///< coins the item is worth
  ModelBuilder model;            ///< the note's look (wobbles); a plain child when empty
  float effectDuration = 0.4f;   ///< seconds of the landing wobble
  glm::vec3 rotationStrength{0.0f, 0.0f, 30.0f};  ///< degrees
  glm::vec3 localMove{0.05f, 0.08f, 0.05f};       ///< metres
  float height = 0.12f;          ///< metres of one note in a pile
};
Engine::Prefab MoneyItemPrefab(MoneySettings settings);

/// A floating world label of the value popup.
Engine::Prefab PopupMessagePrefab(float fontSize = 60.0f, glm::vec4 color = {1.0f, 0.95f, 0.4f, 1.0f});

// --- shop -------------------------------------------------------------------------------

struct ShopSettings {
  int price = 500;                          ///< coins a sale pays (until the balance sets its own)
  int moneyCoinsByUnit = 100;               ///< coins per money item (= the money template's value)
  glm::vec3 sellZone{0.0f, 0.0f, 21.0f};    ///< centre of the sell zone, line space
  glm::vec3 sellZoneSize{2.4f, 2.0f, 2.4f}; ///< metres
  ModelBuilder sellZoneMarker;              ///< floor marker shown while the row holds something; a plain child when empty
  glm::vec3 moneyPile{3.5f, 0.0f, 21.0f};   ///< slot (0, 0, 0) of the pile, line space
  glm::vec3 moneyPileSize{3, 4, 2};         ///< places along x, y (layers), z
  glm::vec3 moneyPileStep{0.45f, 0.12f, 0.6f}; ///< metres between places
  glm::vec3 moneyZoneSize{2.2f, 2.0f, 2.2f};///< trigger around the pile, metres
  Engine::Prefab money = MoneyItemPrefab({});
  int moneyPoolSize = 24;                   ///< items made when the shop wakes [Limit: >= 0]
  Engine::Prefab popup = PopupMessagePrefab();
  int popupPoolSize = 3;
  std::vector<glm::vec3> queuePath{{-3, 0, 24}, {-3, 0, 30}};  ///< line space; its start is the head
  int maxClients = 6;                       ///< queue points [Limit: >= 1]
  float queueRandomRadius = 0.3f;           ///< metres
  std::vector<glm::vec3> exitPath{{6, 0, 24}, {12, 0, 28}, {12, 0, 40}};  ///< line space
  Engine::Prefab clientDriver;              ///< ClientDriverPrefab(...) of the line's product
  int driverPoolSize = 3;
  Engine::Prefab client;                    ///< ClientPrefab(...)
  int clientPoolSize = 8;
  glm::vec3 spawnPoint{-3.0f, 0.0f, 32.0f}; ///< line space
  float spawnPeriodMin = 2.0f;              ///< seconds
  float spawnPeriodMax = 4.0f;              ///< seconds
  /// The collector, which takes back leftover clients, stands past the exit path's end, facing
  /// along its last step: a ride ends (and gives back its client and product) before anything
  /// it carries can reach it.
  glm::vec3 collectorSize{3.0f, 2.0f, 3.0f};///< metres: across, height, along the path
  int collectorLayer = 0;                   ///< physics layer of the collector's volume
  float collectorClearance = 0.5f;          ///< metres from the path's end to the collector's near face [Limit: >= 0]
};

struct ShopParts {
  Engine::GameObject* root = nullptr;
  ProductsShop* shop = nullptr;
  ClietsShopPayment* payment = nullptr;
  IdleArcadeFramework::GridPlacementCollectableItems* pile = nullptr;
  ShopSellPoint* sellPoint = nullptr;
  MoneySensorZone* moneyZone = nullptr;
  PurchasePricePopup* popup = nullptr;
  ClientsQueue* queue = nullptr;
  NPCNavmeshController* spawner = nullptr;  ///< the line's _npcController
  NPCCollector* collector = nullptr;
  Engine::SplinePath* exitPath = nullptr;
};

ShopParts BuildShop(Engine::Transform* line, const WarehouseParts& row, const ShopSettings& settings);

struct PaymentFXSettings {
  Engine::Prefab coin;             ///< a coin model; a MoneyPaymentFXItem is added when it has none
  int poolSize = 6;
  glm::vec3 source{0, 1.4f, 0};    ///< where coins start, in the parent's (the worker's) space
  float jumpPower = 1.2f;          ///< metres
  float jumpDuration = 0.5f;       ///< seconds
};
/// The coins that fly from the worker to a ground button being paid; give it to the worker's
/// ground-button sensor as its _payFX.
MoneyPaymentFX* BuildMoneyPaymentFX(Engine::Transform* worker, const PaymentFXSettings& settings);
