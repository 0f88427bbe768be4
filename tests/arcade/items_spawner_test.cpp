/*
 * Follows items from the pool through the spawner into the grid and out again through the stock.
 * The spawner lays one item at once, then one per second while there is room, and waits when the
 * grid is full; the stock takes from the same grid, which frees a slot and lets the spawner go on.
 * The last test adds the pad that starts the spawner and delays the exit of an actor who steps off
 * briefly.
 */
#include "arcade/items_spawner.h"

#include <gtest/gtest.h>

#include "arcade/items_stock.h"
#include "arcade/tools.h"
#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
struct SpawnerStock {
  explicit SpawnerStock(Engine::World& world) {
    Build b(world);
    auto* go = Engine::GameObject::Create("SpawnerStock");
    holder = Engine::GameObject::Create("Pool");
    grid = go->AddComponent<GridPlacementPortableItems>();
    spawner = go->AddComponent<ItemsSpawner>();
    spawner->_itemsPool = GameFramework::SimplePool<PortableItem>(ItemPrefab(GameItemsType::WheelBicycle), 4,
                                                                  &holder->GetTransform());
    spawner->_placement = grid;
    stock = go->AddComponent<ItemsStock>();
    stock->_itemsType = GameItemsType::WheelBicycle;
  }
  Engine::GameObject* holder;
  GridPlacementPortableItems* grid;
  ItemsSpawner* spawner;
  ItemsStock* stock;
};
}  // namespace

TEST(ItemsSpawner, FreshStockFillsOnePerPeriodAndStopsWhenFull) {
  Engine::World world;
  SpawnerStock s(world);
  s.spawner->Initialize();
  EXPECT_EQ(s.grid->CountReadyItems(), 1);  // the first is laid at once
  // One item at the start plus seven whole periods in 7.5 s makes 8. The half second keeps the
  // check away from a period's edge, where frame rounding could decide the count.
  Seconds(world, 7.5);
  EXPECT_EQ(s.grid->CountReadyItems(), 8);
  Seconds(world, 10);
  EXPECT_EQ(s.grid->CountReadyItems(), 16);
  Seconds(world, 5);
  EXPECT_EQ(s.spawner->_itemsPool.MadeCount(), 16);
  // Laid in fill order, upright in the grid and parented to it.
  auto* p = s.grid->GetPlacement(2, 1, 0);
  EXPECT_EQ(p->Item()->GetTransform().Position(), p->Position());
  EXPECT_EQ(p->Item()->Placement, p);
  EXPECT_EQ(p->Item()->GetTransform().Parent(), &s.grid->GetTransform());
}

TEST(ItemsSpawner, TakingFromAFullStockRefillsTheTopSlotAPeriodLater) {
  Engine::World world;
  SpawnerStock s(world);
  s.spawner->Initialize();
  Seconds(world, 20);
  ASSERT_EQ(s.grid->CountReadyItems(), 16);
  auto* top = s.grid->PlaceAt(15)->Item();
  EXPECT_EQ(s.stock->GetItem(), top);
  EXPECT_EQ(top->GetTransform().Parent(), nullptr);
  EXPECT_EQ(top->Placement, s.grid->PlaceAt(15));  // still names its last slot
  // The period runs from the take, not from the last item laid: the spawner has been idle on the
  // full grid for seconds, yet the slot is still empty after 0.9 s and filled by 1.1 s.
  Seconds(world, 0.9);
  EXPECT_TRUE(s.grid->PlaceAt(15)->IsEmpty());
  Seconds(world, 0.2);
  EXPECT_FALSE(s.grid->PlaceAt(15)->IsEmpty());
}

TEST(ItemsSpawner, StopSpawnEndsTheLoopAndEmptyStockHandsOutNothing) {
  Engine::World world;
  SpawnerStock s(world);
  s.spawner->StopSpawn();  // before Initialize: nothing happens
  EXPECT_EQ(s.stock->GetItem(), nullptr);
  s.spawner->Initialize();
  // The first item was laid inside Initialize, so stopping right after it leaves exactly one in
  // the grid. The first GetItem below takes that one and the second finds nothing.
  s.spawner->StopSpawn();
  Seconds(world, 3);
  EXPECT_EQ(s.grid->CountReadyItems(), 1);
  EXPECT_FALSE(s.spawner->IsSpawning());
  s.stock->GetItem();
  EXPECT_EQ(s.stock->GetItem(), nullptr);
}

namespace {
struct Picker : Engine::Component, IGroundButtonSensitive<ItemsStock> {
  int enters = 0, exits = 0;
  void EnterObstacle(GroundButton<ItemsStock>*) override { ++enters; }
  void ExitObstacle(GroundButton<ItemsStock>*) override { ++exits; }
};
}  // namespace

TEST(Tools, ShortStepOffKeepsTheTouchAndTheMarkerGrowsPerEnter) {
  Engine::World world;
  SpawnerStock s(world);
  Tools* tools;
  Engine::GameObject* marker;
  {
    // The inner scope closes the build before the checks, so the pad awakes with its stock,
    // spawner and marker already set. No test code initializes the spawner here; the pad does.
    Build b(world);
    auto* go = Engine::GameObject::Create("ToolsPad");
    marker = Engine::GameObject::Create("Marker", &go->GetTransform());
    tools = go->AddComponent<Tools>();
    tools->_controller = s.stock;
    tools->_itemsSpawner = s.spawner;
    tools->_sensor = &marker->GetTransform();
  }
  EXPECT_TRUE(s.spawner->IsSpawning());  // the button starts its stock
  auto* actor = Engine::GameObject::Create("Worker")->AddComponent<Picker>();
  tools->ObstacleTouch(actor);
  EXPECT_EQ(actor->enters, 1);
  EXPECT_NEAR(marker->GetTransform().LocalScale().x, 1.2f, 1e-5f);
  // An exit is held back for a moment: a touch 0.05 s later withdraws it, so the actor sees
  // neither an exit nor a second enter. Left alone, as in the second ObstacleExit, it goes through
  // within 0.2 s and the marker returns to its full size of 1.
  tools->ObstacleExit(actor);
  Seconds(world, 0.05);
  tools->ObstacleTouch(actor);
  Seconds(world, 0.5);
  EXPECT_EQ(actor->enters, 1);
  EXPECT_EQ(actor->exits, 0);
  tools->ObstacleExit(actor);
  Seconds(world, 0.2);
  EXPECT_EQ(actor->exits, 1);
  EXPECT_EQ(marker->GetTransform().LocalScale(), glm::vec3(1.0f));
}
