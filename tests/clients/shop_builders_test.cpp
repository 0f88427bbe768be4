/*
 * Drives a whole shop front end, put together by the shared builders, through one sale, then
 * checks a row counter's label on its own. In the first test a product follows the row's path into
 * a slot, a spawned client buys it once a worker stands in the sell zone, and the notes left on
 * the pile become coins when the worker moves to the money zone. Stages are awaited with Until, so
 * a stage that stalls fails at its own line. The second test steps no frames.
 */
#include "clients/shop_builders.h"

#include <gtest/gtest.h>

#include "arcade/player_money_collector.h"
#include "clients/client_money.h"
#include "clients/clients_queue.h"
#include "clients/counter_warehouse.h"
#include "clients/npc_navmesh_controller.h"
#include "clients/player_shop_sell_action.h"
#include "clients/product_warehouse_mover.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "clients_test_support.h"
#include "platform/physics/collider.h"
#include "platform/ui/world_label.h"

using namespace ClientsTest;

TEST(ShopBuilders, BuiltFrontEndParksASoldProductAndItsMoneyReachesTheWorker) {
  Engine::World world;
  BuildFloor({0, 0, 20}, {50, 0, 50});
  Engine::GameObject* line = Engine::GameObject::Create("Line");
  WarehouseParts row = BuildWarehouse(&line->GetTransform(), {.placementsCount = 3});
  ShopParts shop = BuildShop(&line->GetTransform(), row,
                             {.clientDriver = ClientDriverPrefab({.kind = DriverKind::Bicycle}),
                              .client = ClientPrefab({}),
                              .clientPoolSize = 3,
                              .spawnPeriodMin = 0.2f,
                              .spawnPeriodMax = 0.2f});
  ASSERT_EQ(row.productPath->PointCount(), 8);
  EXPECT_EQ(row.warehouse->CountPlaces(), 3);
  EXPECT_EQ(shop.shop->Drivers().IdleCount(), 3u);

  // The line hands over a product from its last machine.
  auto* productsHolder = Engine::GameObject::Create("Products");
  // Two products are pooled but one is used, so an idle count of 2 after the sale shows that the
  // sold one came home.
  GameFramework::SimplePool<AssemblyProduct> products(
      {"Product", [](Engine::Transform* parent) {
         auto* go = Engine::GameObject::Create("Product", parent);
         go->AddComponent<AssemblyProduct>();
         AddWarehouseMover(go, 4.0f);
         return go;
       }},
      2, &productsHolder->GetTransform());
  products.Initialize();
  AssemblyProduct* product = products.TakeObject();
  product->GetTransform().SetPosition(row.productPath->GetPoint(0));
  ASSERT_TRUE(row.warehouse->TakeProduct(product, row.productPath));
  ASSERT_TRUE(Until(world, [&] { return row.warehouse->IsHaveProduct(); }, 20));
  EXPECT_NEAR(glm::distance(product->GetTransform().Position(), row.warehouse->PlacementSlots()[0].Position), 0.0f, 1e-3f);
  EXPECT_TRUE(shop.sellPoint->_sensorView->ActiveSelf());

  // Clients start to spawn after the product is parked, so the wait below depends on the spawner
  // and the queue alone.
  shop.spawner->Initialize();
  ASSERT_TRUE(Until(world, [&] { return shop.queue->CountClientsReadyToBuy() > 0; }, 2));

  // The worker steps into the sell zone and later onto the money pile.
  Engine::GameObject* worker = nullptr;
  IdleArcadeFramework::Player::PlayerMoneyCollector* collector = nullptr;
  {
    Build b(world);
    worker = Engine::GameObject::Create("Worker");
    worker->GetTransform().SetPosition({0, 0, 5});
    worker->AddComponent<Engine::BoxCollider>(glm::vec3(0.6f, 1.8f, 0.6f))->SetCenter({0, 0.9f, 0});
    worker->AddComponent<PlayerShopSellAction>();
    collector = worker->AddComponent<IdleArcadeFramework::Player::PlayerMoneyCollector>();
  }
  int coins = 0;
  // Sums the value of each note as the collector reports it: five notes ending at 500 coins means
  // 100 a note.
  collector->MoneyCollected().Add([&](int v) { coins += v; });
  // Moving the worker is all that starts the sale; the test never calls the shop itself.
  worker->GetTransform().SetPosition(shop.sellPoint->GetTransform().Position());
  ASSERT_TRUE(Until(world, [&] { return shop.shop->SalesStarted() == 1; }, 2));
  ASSERT_TRUE(Until(world, [&] { return shop.shop->SalesCompleted() == 1; }, 40));
  EXPECT_EQ(products.IdleCount(), 2u);
  EXPECT_EQ(shop.pile->CountReadyItems(), 5);
  worker->GetTransform().SetPosition(shop.moneyZone->GetTransform().Position());
  ASSERT_TRUE(Until(world, [&] { return coins == 500; }, 3));
  EXPECT_EQ(shop.pile->CountReadyItems(), 0);
}

TEST(ShopBuilders, RowCounterSaysFullOverAFullRow) {
  Engine::World world;
  Engine::GameObject* line = Engine::GameObject::Create("Line");
  WarehouseParts row = BuildWarehouse(&line->GetTransform(), {.placementsCount = 1});
  auto* view = row.counter->GetComponent<CounterWarehouseView>();
  EXPECT_FALSE(view->CountView->GetGameObject()->ActiveSelf());
  // One slot and one product leave nothing free, so the hidden label has to turn into the full
  // message within this call. The null path puts the product in without a drive.
  row.warehouse->AddNewItem(row.warehouse->GetEmptyPlacementSlot(), NewProduct(), nullptr);
  EXPECT_EQ(view->CountView->GetText(), "FULL!");
  EXPECT_TRUE(view->Icon->ActiveSelf());
}
