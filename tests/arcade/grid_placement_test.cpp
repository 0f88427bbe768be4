/*
 * Pins down how a grid of item slots is numbered, filled, emptied and waited on. Slots are built
 * by Initialize from a size, a step and a start transform; filling takes the lowest free index and
 * taking starts from the highest occupied one. Clearing an occupied slot raises an event, and a
 * task waiting on a full grid resumes after such a take. The tests declare the world before the
 * grid, because the grid's objects are created without naming a world.
 */
#include "arcade/grid_placement.h"

#include <gtest/gtest.h>

#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
struct Grid {
  // The size reads as columns (x), layers (y) and rows (z), so the default of 4, 4, 1 gives 16
  // slots in four layers of a single row. The fields are written after AddComponent, so Initialize
  // has to come last to build the slots from them.
  explicit Grid(glm::vec3 size = {4, 4, 1}, glm::vec3 step = {1, 1, 1}, glm::vec3 start = {0, 0, 0}) {
    auto* go = Engine::GameObject::Create("Grid");
    auto* startGo = Engine::GameObject::Create("Start", &go->GetTransform());
    startGo->GetTransform().SetPosition(start);
    grid = go->AddComponent<GridPlacementPortableItems>();
    grid->_size = size;
    grid->_step = step;
    grid->_startPosition = &startGo->GetTransform();
    grid->Initialize();
  }
  void Fill(ItemSource& src) {
    // Ends because each SetItem makes its slot occupied, until GetFreePlace returns null. The
    // item's link back to its slot is written separately from the slot's link to the item.
    while (auto* p = grid->GetFreePlace()) {
      auto* item = src.Take();
      p->SetItem(item);
      item->Placement = p;
    }
  }
  GridPlacementPortableItems* grid;
};
}  // namespace

TEST(GridPlacement, DefaultGridFillsBottomLayerRowByRow) {
  Engine::World world;
  Grid g;
  ItemSource src(GameItemsType::WheelBicycle);
  ASSERT_EQ(g.grid->PlacesCount(), 16);
  EXPECT_EQ(g.grid->GetFreePlace(), g.grid->GetPlacement(0, 0, 0));
  for (int i = 0; i < 4; ++i) g.grid->GetFreePlace()->SetItem(src.Take());
  // One row per layer: the fifth item starts the next layer up.
  auto* fifth = g.grid->GetFreePlace();
  EXPECT_EQ(fifth, g.grid->GetPlacement(0, 1, 0));
  EXPECT_EQ(fifth->Position(), glm::vec3(0, 1, 0));
  EXPECT_EQ(g.grid->IndexOf(fifth), 4);
}

TEST(GridPlacement, IndexAddsColumnsThenRowsThenLayers) {
  Engine::World world;
  Grid g({2, 2, 2}, {1, 1, 1}, {3, 0.5f, -2});
  // The index is x + z * columns + y * columns * rows, here 1 + 1 * 2 + 1 * 4 = 7. The position is
  // the start plus one step on each axis: (3, 0.5, -2) + (1, 1, 1).
  auto* p = g.grid->GetPlacement(1, 1, 1);
  EXPECT_EQ(g.grid->IndexOf(p), 7);
  EXPECT_EQ(p->Position(), glm::vec3(4, 1.5f, -1));
  EXPECT_EQ(g.grid->IndexOf(g.grid->GetPlacement(1, 0, 1)), 3);
  EXPECT_EQ(g.grid->IndexOf(g.grid->GetPlacement(0, 1, 0)), 4);
}

TEST(GridPlacement, MovingOrTurningTheStartAfterBuildKeepsTheSlots) {
  Engine::World world;
  Grid g({2, 1, 2}, {0.5f, 1, 2}, {1, 0, 1});
  auto* start = g.grid->_startPosition;
  // Slot positions are fixed when the grid is built: (1 + 1 * 0.5, 0, 1 + 1 * 2) stays (1.5, 0, 3)
  // after the start moves. The rotation is different, as it follows the start's current one.
  start->SetRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  start->SetPosition(glm::vec3(10, 10, 10));
  EXPECT_EQ(g.grid->GetPlacement(1, 0, 1)->Position(), glm::vec3(1.5f, 0, 3));
  EXPECT_FLOAT_EQ(glm::dot(g.grid->Rotation(), start->Rotation()), 1.0f);
}

TEST(GridPlacement, TakerGetsHighestOccupiedSlotAndHoleIsFilledNext) {
  Engine::World world;
  Grid g;
  ItemSource src(GameItemsType::WheelBicycle);
  g.Fill(src);
  EXPECT_EQ(g.grid->GetFreePlace(), nullptr);
  EXPECT_EQ(g.grid->CountReadyItems(), 16);
  // A hole in the middle separates the two searches: the free search finds 5, while the search for
  // the last item still finds 15.
  g.grid->PlaceAt(5)->SetItem(nullptr);
  EXPECT_EQ(g.grid->GetFreePlace(), g.grid->PlaceAt(5));
  EXPECT_EQ(g.grid->GetLastNonEmptyPlace(), g.grid->PlaceAt(15));
  EXPECT_EQ(g.grid->CountReadyItems(), 15);
}

TEST(GridPlacement, EmptyOrUnbuiltGridHasNoLastItem) {
  Engine::World world;
  auto* go = Engine::GameObject::Create("Grid");
  auto* grid = go->AddComponent<GridPlacementPortableItems>();
  // Before Initialize there are no slots, and the lookups answer null instead of failing.
  EXPECT_EQ(grid->GetLastNonEmptyPlace(), nullptr);
  EXPECT_EQ(grid->GetFreePlace(), nullptr);
  EXPECT_EQ(grid->GetPlacement(0, 0, 0), nullptr);
  grid->Initialize();
  EXPECT_EQ(grid->GetLastNonEmptyPlace(), nullptr);
}

TEST(GridPlacement, RangeIsExclusiveAndLayersOutermost) {
  Engine::World world;
  Grid g;
  auto range = g.grid->GetPlacementsInRange({0, 0, 0}, {2, 1, 1});
  ASSERT_EQ(range.size(), 2u);
  EXPECT_EQ(range[0], g.grid->PlaceAt(0));
  EXPECT_EQ(range[1], g.grid->PlaceAt(1));
  // x runs over 1 and 2, y over 1 and 2, z over 0 alone. With four slots per layer that gives 4 +
  // 1, 4 + 2, 8 + 1 and 8 + 2, so the layer is the outer loop.
  auto box = g.grid->GetPlacementsInRange({1, 1, 0}, {3, 3, 1});
  std::vector<int> idx;
  for (auto* p : box) idx.push_back(g.grid->IndexOf(p));
  EXPECT_EQ(idx, (std::vector<int>{5, 6, 9, 10}));
  EXPECT_TRUE(g.grid->GetPlacementsInRange({2, 0, 0}, {2, 4, 1}).empty());
  EXPECT_TRUE(g.grid->GetPlacementsInRange({0, 0, 0}, {9, 9, 9}).size() == 16u);  // clipped, no overrun
}

TEST(ItemPlace, OnlyTakingAnItemOutRaisesClear) {
  Engine::World world;
  ItemSource src(GameItemsType::PaintBicycle);
  ItemPlace<PortableItem> place;
  int clears = 0;
  place.OnItemClear.Add([&](ItemPlace<PortableItem>* p) {
    EXPECT_EQ(p, &place);
    EXPECT_NE(p->Item(), nullptr);  // raised before the slot forgets the item
    ++clears;
  });
  place.SetItem(nullptr);
  EXPECT_EQ(clears, 0);
  place.SetItem(src.Take());
  EXPECT_EQ(clears, 0);
  place.SetItem(nullptr);
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(place.IsEmpty());
}

TEST(GridPlacement, WaitEmptyPlaceWithRoomCompletesInsideTheCall) {
  Engine::World world;
  Grid g;
  bool done = false;
  // The coroutine reaches its captures through the lambda object, so the lambda is kept in a named
  // variable that outlives the wait.
  auto wait = [&]() -> Engine::Task {
    co_await g.grid->WaitEmptyPlace();
    done = true;
  };
  Engine::RunTask(wait());
  EXPECT_TRUE(done);
}

TEST(GridPlacement, WaitEmptyPlaceOnFullGridWakesTheFrameAfterATake) {
  Engine::World world;
  Grid g;
  ItemSource src(GameItemsType::PaintBicycle);
  g.Fill(src);
  bool done = false;
  auto wait = [&]() -> Engine::Task {
    co_await g.grid->WaitEmptyPlace();
    done = true;
  };
  Engine::RunTask(wait());
  EXPECT_FALSE(g.grid->PlacePresent());
  Frames(world, 5);
  EXPECT_FALSE(done);
  // Writing an item over a slot, or clearing an empty one, wakes nobody.
  g.grid->PlaceAt(3)->SetItem(src.Take());
  Frames(world, 3);
  EXPECT_FALSE(done);
  // The first call empties the top slot and raises the event, the second finds it empty and raises
  // nothing. The waiter is not resumed inside SetItem, so done stays false until a frame is
  // stepped.
  g.grid->PlaceAt(15)->SetItem(nullptr);
  g.grid->PlaceAt(15)->SetItem(nullptr);
  EXPECT_FALSE(done);
  Frames(world, 1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(g.grid->PlacePresent());
}
