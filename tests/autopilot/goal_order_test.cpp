// The autopilot's rule of play, goal by goal: in a small scene where the goal applies it is
// chosen over the goals after it that apply too, and a scene just short of it (one fact
// changed) chooses something else. The scenes are what the pilot sees, as numbers.
#include "autopilot/goal_order.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Autopilot;
using IdleArcadeFramework::GameItemsType;

constexpr auto kPaint = GameItemsType::PaintBicycle;
constexpr auto kWheel = GameItemsType::WheelBicycle;
constexpr auto kTool = GameItemsType::FixTools;

/// A worker at the origin with room for four, in a bicycle line's corner of the hall: the
/// paint tank and the wheel bunker, their stocks, the tool stock, one machine, one shop.
/// Nothing is carried, nothing is broken, nothing waits: no goal applies yet.
struct Scene {
  Situation s;
  PilotSettings settings;
  CargoClock cargo;

  struct FakeProgress : PlaceGoal {
    bool offers = false;
    glm::vec3 place{-9, 0, 0};
    bool Choose(glm::vec3, glm::vec3* target, ProgressPlace* p) override {
      if (!offers) return false;
      *target = place;
      *p = {ProgressPlace::Kind::UpgradePad, 1};
      return true;
    }
    bool VisitDone(bool*) override { return true; }
    void EndVisit() override {}
  } progress;

  struct FakeHire : PlaceGoal {
    bool offers = false;
    glm::vec3 place{-9, 0, -3};
    bool Choose(glm::vec3, glm::vec3* target, ProgressPlace* p) override {
      if (!offers) return false;
      *target = place;
      *p = {ProgressPlace::Kind::HirePad, 0};
      return true;
    }
    bool VisitDone(bool*) override { return true; }
    void EndVisit() override {}
  } hire;

  Scene() {
    s.capacity = 4;
    s.dropButton = true;
    s.stations = {{kPaint, {5, 0, 0}, 0, 5, 0.0f}, {kWheel, {8, 0, 0}, 0, 5, 0.0f}};
    s.stocks = {{kWheel, {3, 0, 3}, 2}, {kTool, {-4, 0, 0}, 1}, {kPaint, {2, 0, -2}, 2}};
    s.machines = {{{6, 0, 0}, false}, {{9, 0, 0}, false}};
    s.shops = {{{0, 0, 10}, {2, 0, 10}, 0, 4, 0, 0, 12, 0}};
  }
  void Carry(GameItemsType type, int n) {
    s.carried[static_cast<std::size_t>(KindIndex(type))] += n;
    s.carriedTotal += n;
  }
  GoalRule Choose(GoalChoice* out = nullptr) {
    GoalChoice c;
    const GoalRule rule = ChooseGoal(s, settings, {.progress = &progress, .cargo = &cargo, .hire = &hire}, &c);
    if (out) *out = c;
    return rule;
  }
};

std::string Name(GoalRule r) { return std::string(GoalRuleName(r)); }

TEST(GoalOrder, AnEmptySceneHasNoGoal) {
  Scene scene;
  EXPECT_EQ(Name(scene.Choose()), "None");
}

TEST(GoalOrder, ACarriedToolGoesToTheNearestBrokenMachineBeforeAnythingElse) {
  Scene scene;
  scene.Carry(kTool, 1);
  scene.Carry(kPaint, 1);
  scene.s.stations[0].free = 3;                   // the paint would be taken
  scene.s.shops[0].sellable = 4;                  // the row is full and clients wait
  scene.s.shops[0].waiting = 2;
  scene.progress.offers = true;                   // an upgrade is worth buying
  scene.s.machines[1].broken = true;              // the far one; the near one runs
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "RepairDelivery");
  EXPECT_EQ(c.goal, Goal::RepairAt);
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.target, glm::vec3(9, 0, 0));
  scene.s.machines[0].broken = true;              // now the near one too
  EXPECT_EQ(Name(scene.Choose(&c)), "RepairDelivery");
  EXPECT_EQ(c.index, 0);

  scene.s.machines[0].broken = scene.s.machines[1].broken = false;  // nothing to repair
  EXPECT_EQ(Name(scene.Choose()), "Progress");
}

TEST(GoalOrder, AProgressPlaceComesBeforeAFullRowAndTheStations) {
  Scene scene;
  scene.Carry(kPaint, 1);
  scene.s.stations[0].free = 3;
  scene.s.shops[0].sellable = 4;
  scene.s.shops[0].waiting = 2;
  scene.progress.offers = true;
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "Progress");
  EXPECT_EQ(c.goal, Goal::Progress);
  EXPECT_EQ(c.target, scene.progress.place);
  EXPECT_EQ(c.place, (ProgressPlace{ProgressPlace::Kind::UpgradePad, 1}));
  EXPECT_EQ(c.placeGoal, &scene.progress);

  scene.progress.offers = false;
  EXPECT_EQ(Name(scene.Choose()), "SellBlocked");
}

TEST(GoalOrder, AHireThatPaysComesBeforeTheUpgradesAFullRowAndTheStations) {
  Scene scene;
  scene.Carry(kPaint, 1);
  scene.s.stations[0].free = 3;
  scene.s.shops[0].sellable = 4;
  scene.s.shops[0].waiting = 2;
  scene.progress.offers = true;  // an upgrade would be bought too
  scene.hire.offers = true;
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "Hire");
  EXPECT_EQ(c.goal, Goal::Progress);
  EXPECT_EQ(c.target, scene.hire.place);
  EXPECT_EQ(c.place, (ProgressPlace{ProgressPlace::Kind::HirePad, 0}));
  EXPECT_EQ(c.placeGoal, &scene.hire);

  scene.hire.offers = false;  // no hire pays
  EXPECT_EQ(Name(scene.Choose()), "Progress");
  scene.progress.offers = false;
  EXPECT_EQ(Name(scene.Choose()), "SellBlocked");
}

TEST(GoalOrder, AFullRowWithClientsWaitingIsSoldBeforeCarriedPartsAreDelivered) {
  Scene scene;
  scene.Carry(kPaint, 1);
  scene.s.stations[0].free = 3;
  scene.s.shops[0].sellable = 4;  // of 4 places: the line waits
  scene.s.shops[0].waiting = 1;
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "SellBlocked");
  EXPECT_EQ(c.goal, Goal::SellAt);
  EXPECT_EQ(c.target, glm::vec3(0, 0, 10));
  EXPECT_EQ(c.count, 4);

  scene.s.shops[0].sellable = 3;  // a place left: the line runs on
  EXPECT_EQ(Name(scene.Choose()), "Delivery");
  scene.s.shops[0].sellable = 4;
  scene.s.shops[0].waiting = 0;   // nobody to sell to
  EXPECT_EQ(Name(scene.Choose()), "Delivery");
}

TEST(GoalOrder, CarriedPartsGoToTheEmptiestStationThatTakesThemBeforeAToolIsFetched) {
  Scene scene;
  scene.Carry(kPaint, 2);
  scene.s.machines[0].broken = true;  // a tool is wanted too
  // Two paint tanks: a near one nearly full, a farther one nearly empty.
  scene.s.stations = {{kPaint, {3, 0, 0}, 1, 4, 0.0f}, {kPaint, {9, 0, 0}, 4, 1, 0.0f}, {kWheel, {1, 0, 0}, 5, 0, 0.0f}};
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "Delivery");
  EXPECT_EQ(c.goal, Goal::UnloadAt);
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.type, kPaint);

  // A station standing empty for long outranks a nearer one with as much room.
  scene.s.stations = {{kPaint, {3, 0, 0}, 5, 0, 0.0f}, {kPaint, {9, 0, 0}, 5, 0, 30.0f}};
  EXPECT_EQ(Name(scene.Choose(&c)), "Delivery");
  EXPECT_EQ(c.index, 1);

  scene.s.stations = {{kPaint, {3, 0, 0}, 0, 5, 0.0f}, {kWheel, {1, 0, 0}, 5, 0, 0.0f}};  // no paint taken
  EXPECT_EQ(Name(scene.Choose()), "ToolFetch");
}

TEST(GoalOrder, ABrokenMachineSendsTheWorkerToTheToolStockWhenThereIsRoom) {
  Scene scene;
  scene.s.machines[1].broken = true;
  scene.s.shops[0] = {{0, 0, 10}, {2, 0, 10}, 2, 4, 1, 9, 12, 90};  // a pile nearly full, products to sell
  scene.s.stations[1].free = 3;                                     // and wheels wanted
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "ToolFetch");
  EXPECT_EQ(c.goal, Goal::LoadAt);
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(c.type, kTool);

  scene.Carry(kWheel, 4);  // no room on the stack
  EXPECT_NE(Name(scene.Choose()), "ToolFetch");
  scene.s.carried = {};
  scene.s.carriedTotal = 0;
  scene.s.machines[1].broken = false;
  EXPECT_EQ(Name(scene.Choose()), "CollectUrgent");
}

TEST(GoalOrder, ANearlyFullPileIsTakenBeforeProductsAreSoldOrPartsFetched) {
  Scene scene;
  scene.s.stations[1].free = 3;                                     // wheels wanted
  scene.s.shops[0] = {{0, 0, 10}, {2, 0, 10}, 2, 4, 1, 9, 12, 90};  // 9 notes of 12
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "CollectUrgent");
  EXPECT_EQ(c.goal, Goal::CollectAt);
  EXPECT_EQ(c.target, glm::vec3(2, 0, 10));
  EXPECT_EQ(c.count, 9);

  scene.s.shops[0].pileItems = 8;  // under three quarters: the payments still land
  EXPECT_EQ(Name(scene.Choose()), "Sell");
}

TEST(GoalOrder, ParkedProductsWithClientsWaitingAreSoldBeforePartsAreFetched) {
  Scene scene;
  scene.s.stations[1].free = 3;
  scene.s.shops[0].sellable = 2;
  scene.s.shops[0].waiting = 3;
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "Sell");
  EXPECT_EQ(c.goal, Goal::SellAt);
  EXPECT_EQ(c.count, 2);

  scene.s.shops[0].waiting = 0;  // nobody queues
  EXPECT_EQ(Name(scene.Choose()), "Fetch");
  scene.s.shops[0].waiting = 3;
  scene.s.shops[0].sellable = 1;  // one product, ten metres away: not worth the walk
  EXPECT_EQ(Name(scene.Choose()), "Fetch");
  scene.s.at = {0, 0, 7};  // three metres away: it is
  EXPECT_EQ(Name(scene.Choose()), "Sell");
}

TEST(GoalOrder, AStationWithRoomSendsTheWorkerToTheStockOfTheOneThatRunsDryFirst) {
  Scene scene;
  scene.s.stations[0].free = 1;  // paint: nearly full, its stock the nearer
  scene.s.stations[0].loaded = 4;
  scene.s.stations[1].free = 4;  // wheels: nearly empty
  scene.s.stations[1].loaded = 1;
  scene.s.shops[0].pileItems = 6;  // half a pile, worth a walk
  scene.s.shops[0].pileValue = 60;
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "Fetch");
  EXPECT_EQ(c.goal, Goal::LoadAt);
  EXPECT_EQ(c.index, 0);
  EXPECT_EQ(c.type, kWheel);

  scene.Carry(GameItemsType::GlassMotorcycle, 4);  // a full stack that no station here takes
  EXPECT_EQ(Name(scene.Choose()), "Collect");
}

TEST(GoalOrder, APileIsWorthTheWalkHalfFullOrWhenItIsAFewStepsAway) {
  Scene scene;
  scene.s.shops[0].pileItems = 6;  // of 12
  scene.s.shops[0].pileValue = 60;
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "Collect");
  EXPECT_EQ(c.goal, Goal::CollectAt);
  EXPECT_EQ(c.count, 6);

  scene.s.shops[0].pileItems = 2;  // a few notes, ten metres away
  scene.s.shops[0].pileValue = 20;
  EXPECT_EQ(Name(scene.Choose()), "None");
  scene.s.at = {2, 0, 7};  // three metres away
  EXPECT_EQ(Name(scene.Choose()), "Collect");
}

TEST(GoalOrder, WhatHasBeenOfNoUseForAWhileIsDropped) {
  Scene scene;
  scene.Carry(kWheel, 2);  // the wheel bunker is full
  scene.s.now = 10.0;
  EXPECT_EQ(Name(scene.Choose()), "None");  // of no use from now on
  scene.s.now = 10.0 + scene.settings.uselessSeconds - 0.5;
  EXPECT_EQ(Name(scene.Choose()), "None");
  scene.s.now = 10.0 + scene.settings.uselessSeconds;
  GoalChoice c;
  EXPECT_EQ(Name(scene.Choose(&c)), "Drop");
  EXPECT_EQ(c.goal, Goal::Drop);

  scene.s.dropButton = false;  // no button to press
  EXPECT_EQ(Name(scene.Choose()), "None");
  // A tool is of use while a machine is broken; once none is, it is dropped in time too.
  Scene tools;
  tools.Carry(kTool, 1);
  tools.s.machines[0].broken = true;
  tools.s.now = 1.0;
  EXPECT_EQ(Name(tools.Choose()), "RepairDelivery");
  tools.s.machines[0].broken = false;
  EXPECT_EQ(Name(tools.Choose()), "None");
  tools.s.now = 1.0 + tools.settings.uselessSeconds;
  EXPECT_EQ(Name(tools.Choose()), "Drop");
}

}  // namespace
