// A running line must not allocate in steady play: products spawned from the pool ride the
// belt through real trigger volumes, are painted (spray and all) and get their wheels, are sold
// and come back; the line breaks down now and then and tools repair it.
#include <gtest/gtest.h>

#include <vector>

#include "support/allocation_counter.h"

#include "../factory_test_support.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_break_controller.h"
#include "factory/colors_palette.h"
#include "factory/line_stations.h"
#include "factory/paint_receiver.h"
#include "factory/repair_tool_receiver.h"
#include "factory/simple_parts_receiver.h"
#include "factory/wheels_rotator.h"
#include "persistence/player_data.h"
#include "platform/physics/physics.h"

using namespace FactoryTest;
using Gameplay::LinePart;
using IdleArcadeFramework::GameItemsType;

TEST(LineSteadyPlay, ProductsGoRoundAndTheLineBreaksAndIsRepairedWithoutAllocating) {
  Systems s;
  GameFramework::PlayerData player;
  GameFramework::GameSystems::Services()->Register<GameFramework::PlayerData>(&player);
  ArcadeTest::ItemSource wheels(GameItemsType::WheelBicycle), cans(GameItemsType::PaintBicycle),
      tools(GameItemsType::FixTools);
  ColorsPalette palette;
  palette._colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  Engine::GameObject* root;
  AssemblyLine* line;
  AssemblyLineBreakController* breaks;
  ConveyorParts belt;
  PaintReceiver* tank;
  SimplePartsReceiver* bunker;
  std::vector<RepairToolReceiver*> repairs;
  {
    Build b(s.world);
    root = Engine::GameObject::Create("Bicycle Assembly Line");
    line = root->AddComponent<AssemblyLine>("Bicycle Assembly Line");
    line->SetProductionCost(5);
    breaks = root->AddComponent<AssemblyLineBreakController>();
    breaks->_breakAfterBuildCircles = 6;
    ConveyorSettings cs;
    cs.start = {0, 0, 0};
    cs.moveSpeed = 3.0f;
    cs.buildPosition = 9.0f;
    cs.product = SolidBicycle(/*spinningWheels=*/true);
    belt = BuildConveyor(&root->GetTransform(), cs);
    line->_assemblyLineController = belt.controller;
    StationParts paint = BuildStation(belt, {.part = LinePart::Paint, .alongBelt = 6.0f, .buildTime = 0.5f, .palette = &palette});
    StationParts wheel = BuildStation(belt, {.part = LinePart::Wheels, .alongBelt = 9.0f, .last = true});
    tank = dynamic_cast<PaintReceiver*>(AddStationReceivers(Engine::GameObject::Create("PaintZone", &root->GetTransform()), paint, {}));
    bunker = dynamic_cast<SimplePartsReceiver*>(
        AddStationReceivers(Engine::GameObject::Create("WheelsZone", &root->GetTransform()), wheel, {}));
  }
  line->SetIsActive(true);
  root->GetComponentsInChildren<RepairToolReceiver>(repairs);
  ASSERT_EQ(repairs.size(), 2u);

  auto feedAndRun = [&](double seconds) {
    const double end = s.world.TimeSinceStart() + seconds;
    while (s.world.TimeSinceStart() < end) {
      if (bunker->ItemsCount() == 0) {
        bunker->GetLoadAnchor();
        bunker->Loaded(wheels.Take());
      }
      if (tank->ItemsCount() == 0) tank->Loaded(cans.Take());
      for (RepairToolReceiver* r : repairs)
        if (r->Capacity() > 0) r->Load(tools.Take());  // taken right away: repairs overlap a little
      s.world.Step(kFrame);
    }
  };
  feedAndRun(60);  // pools, coroutine frames, tween slots and particles reach their working size
  const int builtBefore = belt.controller->BuiltCount();
  const int repairsBefore = belt.controller->RepairsCount();
  ASSERT_GE(builtBefore, 5) << "the line did not run";
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  feedAndRun(400);  // long enough for every pool to cycle its idle list many times
  AllocationCounter::counting = false;
  EXPECT_GE(belt.controller->BuiltCount() - builtBefore, 60);
  EXPECT_GE(belt.controller->RepairsCount() - repairsBefore, 10);
  EXPECT_EQ(player.Coins(), 5 * belt.controller->BuiltCount());
  EXPECT_EQ(AllocationCounter::count.load(), 0);
}
