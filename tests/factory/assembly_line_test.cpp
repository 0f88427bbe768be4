/*
 * Runs a two-station bicycle line in a simulated world and checks its opening, sales, warehouse
 * hand-over, first-purchase reactions and breakdowns. BicycleLine wires the level, Open() raises
 * the line, and Run() steps the world frame by frame while topping up paint and wheels, so a
 * standstill is not due to missing supplies. The first breakdown countdown is drawn as the line
 * opens, so a test that wants to influence it must set the break controller's fields before
 * Open(). Some break controller tests leave the belt aside and call ProductBuild by hand, reading
 * the result from the line controller's BrokenCount.
 */
#include "factory/assembly_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "arcade/items_spawner.h"
#include "factory/assembly_line_break_controller.h"
#include "factory/colors_palette.h"
#include "factory/line_stations.h"
#include "factory/paint_receiver.h"
#include "factory/repair_tool_receiver.h"
#include "factory/simple_parts_receiver.h"
#include "framework/game_events.h"
#include "persistence/player_data.h"
#include "platform/physics/physics.h"
#include "platform/spline/spline_path.h"
#include "factory_test_support.h"

using namespace FactoryTest;
using Gameplay::LinePart;
using IdleArcadeFramework::GameItemsType;

namespace {
struct Tutorial : Engine::Component, ILineTutorial {
  int started = 0;
  void StartTutorial() override { ++started; }
};

/// A bicycle line as the level lays it out: a paint station, then the wheels at the build
/// position, their receivers on drop-zone objects, a break controller, a sale-at-once stand-in.
struct BicycleLine {
  explicit BicycleLine(bool withWarehouse = false)
      : wheels(GameItemsType::WheelBicycle), cans(GameItemsType::PaintBicycle), tools(GameItemsType::FixTools) {
    systems.RegisterBus();
    GameFramework::GameSystems::Services()->Register<GameFramework::PlayerData>(&player);
    palette._colors = {{1, 0, 0, 1}};
    // Holds back waking until the constructor ends, so the fields assigned below are in place when
    // the components wake.
    Build b(systems.world);
    if (withWarehouse) warehouse = Engine::GameObject::Create("Parking")->AddComponent<SwitchWarehouse>();
    path = Engine::GameObject::Create("ProductPath")->AddComponent<Engine::SplinePath>();
    root = Engine::GameObject::Create("Bicycle Assembly Line");
    line = root->AddComponent<AssemblyLine>("Bicycle Assembly Line");
    line->SetProductionCost(7);
    line->_finishedGoodsWarehouse = warehouse;
    line->_productMoveSpline = path;
    line->_firstProductionName = "Bicycle";
    breaks = root->AddComponent<AssemblyLineBreakController>();
    ConveyorSettings cs;
    cs.start = {0, 0, 0};
    cs.moveSpeed = 3.0f;
    cs.productSpacing = 3.0f;
    cs.buildPosition = 9.0f;
    cs.product = SolidBicycle();
    cs.warehouse = warehouse ? warehouse->GetGameObject() : nullptr;
    belt = BuildConveyor(&root->GetTransform(), cs);
    line->_assemblyLineController = belt.controller;
    paint = BuildStation(belt, {.part = LinePart::Paint, .alongBelt = 6.0f, .buildTime = 0.5f, .palette = &palette});
    // Products ride 3 apart and the leading one stops at 9, so the one behind it stands at 6, in
    // front of the paint station. One stop of the belt therefore serves both stations.
    wheel = BuildStation(belt, {.part = LinePart::Wheels, .alongBelt = 9.0f, .last = true});
    tank = dynamic_cast<PaintReceiver*>(AddStationReceivers(Zone("PaintZone"), paint, {}));
    bunker = dynamic_cast<SimplePartsReceiver*>(AddStationReceivers(Zone("WheelsZone"), wheel, {}));
    camera = Engine::GameObject::Create("StockCamera", &root->GetTransform());
    camera->SetActive(false);
    line->_stockHelpCamera.Camera = camera;
    tutorial = root->AddComponent<Tutorial>();
  }
  Engine::GameObject* Zone(const char* name) { return Engine::GameObject::Create(name, &root->GetTransform()); }
  void Open() {
    line->SetIsActive(true);
    // The extra 0.05 s carries the world past the end of the rise, because the conveyor is
    // initialised only after it.
    Seconds(systems.world, AssemblyLine::GrowSeconds + 0.05);
  }
  /// Keeps one wheel and one can in the bunkers while running.
  void Run(double seconds) {
    const double end = systems.world.TimeSinceStart() + seconds;
    // The deadline is in world time, and supplies are topped up before the step so that the
    // machines find them in that same frame.
    while (systems.world.TimeSinceStart() < end) {
      if (bunker->ItemsCount() == 0) {
        bunker->GetLoadAnchor();
        bunker->Loaded(wheels.Take());
      }
      if (tank->ItemsCount() == 0) tank->Loaded(cans.Take());
      systems.world.Step(kFrame);
    }
  }
  RepairToolReceiver* Repair(const StationParts& s) {
    std::vector<RepairToolReceiver*> found;
    root->GetComponentsInChildren<RepairToolReceiver>(found);
    // The stations have separate repair receivers under the same root, so the match goes by
    // machine and not by order. Null means that none is bound to this machine.
    for (auto* r : found)
      if (r->_assemblePartMachine == s.machine) return r;
    return nullptr;
  }
  Systems systems;
  GameFramework::PlayerData player;
  SwitchWarehouse* warehouse = nullptr;
  Engine::SplinePath* path = nullptr;
  ArcadeTest::ItemSource wheels, cans, tools;
  ColorsPalette palette;
  Engine::GameObject* root;
  AssemblyLine* line;
  AssemblyLineBreakController* breaks;
  ConveyorParts belt;
  StationParts paint, wheel;
  PaintReceiver* tank;
  SimplePartsReceiver* bunker;
  Engine::GameObject* camera;
  Tutorial* tutorial;
};
}  // namespace

TEST(AssemblyLine, StartsHiddenThenRisesWithAnElasticGrowAndStartsItsSystems) {
  BicycleLine l;
  EXPECT_FALSE(l.root->ActiveSelf());
  l.line->SetIsActive(true);
  EXPECT_EQ(l.root->GetTransform().LocalScale(), glm::vec3(1, 0, 1));
  float highest = 0;
  // Looks at the scale after single frames, because the overshoot is gone again by the time the
  // rise ends and one look at the end would miss it.
  for (int i = 0; i < 55; ++i) {
    Frames(l.systems.world, 1);
    highest = std::max(highest, l.root->GetTransform().LocalScale().y);
    EXPECT_FALSE(l.belt.controller->IsInitialized()) << "systems start only when the rise is over";
  }
  EXPECT_GT(highest, 1.0f);  // out-elastic overshoots
  Seconds(l.systems.world, 0.2);
  EXPECT_EQ(l.root->GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_TRUE(l.line->IsOpened());
  EXPECT_TRUE(l.belt.controller->IsInitialized());
  EXPECT_TRUE(l.belt.belt->IsMoving());
  EXPECT_EQ(l.breaks->Machines().size(), 2u);
  // The bunker woke while the line was flat; its pile still starts at its anchor's height.
  EXPECT_NEAR(l.bunker->GetLoadAnchor()->GetTransform().Position().y, 0.4f + 0.35f, 1e-4f);
}

TEST(AssemblyLine, FinishedProductsAreSoldForTheProductionCostWithoutAWarehouse) {
  BicycleLine l;
  l.player.SetCoins(100);
  l.breaks->_breakAfterBuildCircles = 1000;  // no breakdown in this test (drawn as the line opens)
  l.Open();
  l.Run(30);
  const int built = l.belt.controller->BuiltCount();
  EXPECT_GE(built, 3);
  EXPECT_EQ(l.line->SoldOnTheSpot(), built);
  // Coins start at 100 and a sale adds the cost of 7, so three bicycles would leave 121.
  EXPECT_EQ(l.player.Coins(), 100 + 7 * built);
}

TEST(AssemblyLine, AWarehouseThatTakesTheProductsGetsThemAndNoCoinsAreCredited) {
  BicycleLine l(true);
  l.player.SetCoins(100);
  // No breakdown: the line must still be running when the warehouse fills, or a line that
  // ignores the full warehouse would stand still all the same. The count is drawn as it opens.
  l.breaks->_breakAfterBuildCircles = 1000;
  l.Open();
  l.Run(30);
  const int built = l.belt.controller->BuiltCount();
  ASSERT_GE(built, 3);
  ASSERT_EQ(l.belt.controller->BrokenCount(), 0);
  EXPECT_EQ(static_cast<int>(l.warehouse->taken.size()), built);
  EXPECT_EQ(l.line->SoldOnTheSpot(), 0);
  EXPECT_EQ(l.player.Coins(), 100);
  // A full warehouse holds the line: at most the product being finished is handed over.
  l.warehouse->ready = false;
  // These three seconds let a product already under way finish, so that held is a settled count.
  // The ten seconds after it must then add nothing.
  l.Run(3);
  const int held = l.belt.controller->BuiltCount();
  l.Run(10);
  EXPECT_EQ(l.belt.controller->BuiltCount(), held);
  EXPECT_FALSE(l.belt.belt->IsMoving());
  EXPECT_EQ(static_cast<int>(l.warehouse->taken.size()), held);
  // Room again: the line goes on.
  l.warehouse->ready = true;
  l.Run(10);
  EXPECT_GT(l.belt.controller->BuiltCount(), held);
  EXPECT_EQ(l.belt.controller->BrokenCount(), 0);
}

TEST(AssemblyLine, BoughtLineAnswersItsFirstProductionPopupAndItsFirstSales) {
  BicycleLine l;
  // Marks the line as newly bought, and is set before it opens. The restored line in the next test
  // leaves this out and gets no reactions.
  l.line->SetFistActivation(true);
  l.Open();
  int shop = 0;
  l.line->OnShopFirstActivation.Add([&] { ++shop; });
  GameFramework::GameEvents::NewProductMessageClose other;
  other.ProductName = "Motorcycle";
  l.systems.events.SetEvent(other);
  // Longer than the 2.1 s after which the matching popup shows the camera below, so a reaction to
  // the wrong product name would be noticed here.
  Seconds(l.systems.world, 2.5);
  EXPECT_FALSE(l.camera->ActiveSelf());
  EXPECT_EQ(l.tutorial->started, 0);
  GameFramework::GameEvents::NewProductMessageClose first;
  first.ProductName = "Bicycle";
  l.systems.events.SetEvent(first);
  // The tutorial starts inside SetEvent, before another frame runs, while the camera follows about
  // two seconds later.
  EXPECT_EQ(l.tutorial->started, 1);
  Seconds(l.systems.world, 2.1);
  EXPECT_TRUE(l.camera->ActiveSelf());
  l.line->ItemInShop(nullptr);
  EXPECT_EQ(shop, 1);
}

TEST(AssemblyLine, RestoredLineIgnoresThePopupAndTheShop) {
  BicycleLine l;
  l.Open();
  int shop = 0;
  l.line->OnShopFirstActivation.Add([&] { ++shop; });
  GameFramework::GameEvents::NewProductMessageClose first;
  first.ProductName = "Bicycle";
  l.systems.events.SetEvent(first);
  l.line->ItemInShop(nullptr);
  // Checking without stepping the world is enough, since the bought line above reacts to both
  // calls before they return.
  EXPECT_EQ(l.tutorial->started, 0);
  EXPECT_EQ(shop, 0);
}

TEST(AssemblyLineBreakController, DrawsFromEnduranceMinusDeviationUpToEndurancePlusDeviationMinusOne) {
  BicycleLine l;
  std::vector<int> seen(12, 0);
  for (int i = 0; i < 400; ++i) {
    const int d = l.breaks->GetCirclesToBeak();
    // The bounds fit an endurance of 9 with a deviation of 2: 9 - 2 = 7 at the lower end and 9 + 2
    // - 1 = 10 at the upper. Asserting them first also keeps the index below inside the vector's
    // 12 slots.
    ASSERT_GE(d, 7);
    ASSERT_LE(d, 10);
    ++seen[static_cast<std::size_t>(d)];
  }
  for (int d = 7; d <= 10; ++d) EXPECT_GT(seen[static_cast<std::size_t>(d)], 0) << d;
}

TEST(AssemblyLineBreakController, BreaksOnTheProductThatFindsTheCountdownAtZero) {
  // Without deviation the draw is exactly the endurance (an empty range gives its lower end);
  // below zero it counts as zero.
  struct Case {
    float endurance;
    int breaksOnProduct;
  };
  // With an endurance of 3, products one to three lower the countdown to 0 and the fourth finds it
  // there and breaks the line. 5.9 loses its fraction and acts as 5, so the sixth product breaks
  // it; -4 acts as 0, so the first one does.
  for (Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{5.9f, 6}, Case{-4, 1}}) {
    BicycleLine l;
    l.Open();
    // Changed after opening, so the countdown already running keeps its old value and has to be
    // used up before the case can be measured.
    l.breaks->_breakAfterBuildCircles = c.endurance;
    l.breaks->_breakRandomDeviation = 0;
    // The first draw (designer values) runs out and breaks the line; the next uses c.endurance.
    for (int i = 0; i < 30 && l.belt.controller->BrokenCount() == 0; ++i) l.breaks->ProductBuild(nullptr);
    // Thirty calls are ample: the longest first draw is 10, which breaks on the eleventh product.
    // Both machines fail together, hence 2.
    ASSERT_EQ(l.belt.controller->BrokenCount(), 2);
    // Both machines must be mended first, or the counting loop below would end before its first
    // product.
    l.paint.machine->SetIsBreak(false);
    l.wheel.machine->SetIsBreak(false);
    int product = 0;
    while (l.belt.controller->BrokenCount() == 0 && product < 20) {
      ++product;
      l.breaks->ProductBuild(nullptr);
    }
    EXPECT_EQ(product, c.breaksOnProduct) << c.endurance;
  }
}

TEST(AssemblyLineBreakController, BreakdownHoldsTheLineUntilEveryMachineIsRepaired) {
  BicycleLine l;
  l.Open();
  // These values come too late for the first breakdown, whose countdown was drawn on opening. They
  // apply to later draws, which then give 2 - 1 = 1 up to 2 + 1 - 1 = 2.
  l.breaks->_breakAfterBuildCircles = 2;
  l.breaks->_breakRandomDeviation = 1;
  while (l.belt.controller->BrokenCount() == 0 && l.systems.world.TimeSinceStart() < 120) l.Run(0.1);
  ASSERT_EQ(l.belt.controller->BrokenCount(), 2);
  EXPECT_TRUE(l.paint.breakFX->ActiveSelf());
  const int built = l.belt.controller->BuiltCount();
  // Run() keeps paint and wheels stocked, so an unchanged count here comes from the breakdown and
  // not from empty bunkers.
  l.Run(5);
  EXPECT_EQ(l.belt.controller->BuiltCount(), built);
  EXPECT_FALSE(l.belt.belt->IsMoving());
  RepairToolReceiver* paintRepair = l.Repair(l.paint);
  RepairToolReceiver* wheelRepair = l.Repair(l.wheel);
  ASSERT_NE(paintRepair, nullptr);
  ASSERT_NE(wheelRepair, nullptr);
  EXPECT_EQ(wheelRepair->Capacity(), 1);
  // Mends one station of the two. The three seconds give the tool time to arrive and the repair to
  // finish, and the line must still stand afterwards.
  paintRepair->Load(l.tools.Take());
  l.Run(3);
  EXPECT_FALSE(l.paint.machine->IsBreak());
  EXPECT_FALSE(l.paint.breakFX->ActiveSelf());
  EXPECT_FALSE(l.belt.belt->IsMoving()) << "the wheels machine is still broken";
  EXPECT_EQ(l.belt.controller->BuiltCount(), built);
  wheelRepair->Load(l.tools.Take());
  l.Run(3);
  EXPECT_EQ(l.belt.controller->BrokenCount(), 0);
  EXPECT_EQ(l.belt.controller->RepairsCount(), 2);
  l.Run(10);
  // Repairs alone do not prove a restart, so the line has to finish at least one more product.
  EXPECT_GT(l.belt.controller->BuiltCount(), built);
}
