/*
 * Checks the paint station from poured can to coloured product. A can adds a unit to the tank and
 * a colour to the tube, and a build step takes one of each, newest first, then colours the frame
 * and reports ready when the build time is over. The block in the tube shows the fill level by its
 * height. PaintStation calls the machine directly instead of running the belt, so one product can
 * be painted several times in a row.
 */
#include "factory/paint_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "factory/machine_paint_tube.h"
#include "factory/paint_machine_animation.h"
#include "factory/paint_receiver.h"
#include "factory/colors_palette.h"
#include "platform/render/particles.h"
#include "factory_test_support.h"

using namespace FactoryTest;
using IdleArcadeFramework::GameItemsType;

namespace {
const glm::vec4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

struct PaintStation {
  PaintStation() : cans(GameItemsType::PaintBicycle) {
    // The callback runs before the machine wakes, so the tank, tube and animation are linked by
    // then.
    machine = rig.AddMachine<PaintMachine>([&](PaintMachine* m) {
      m->_productSensor = rig.buildSensor;
      tank = m->GetGameObject()->AddComponent<PaintReceiver>();
      auto* block = Engine::GameObject::Create("PaintBlock", &m->GetTransform());
      block->GetTransform().SetLocalScale({0.5f, 0.0f, 0.5f});
      tube = m->GetGameObject()->AddComponent<MachinePaintTube>();
      tube->_paintReceiver = tank;
      tube->_paintBlock = block->AddComponent<PaintBlock>();
      tube->colorPalette = &palette;
      auto* spray = Engine::GameObject::Create("Spray", &m->GetTransform())->AddComponent<Engine::ParticleSystem>();
      spray->SetStartColor({1, 1, 1, 0.6f});
      animation = m->GetGameObject()->AddComponent<PaintMachineAnimation>();
      animation->_paintFx.push_back(spray);
      m->_paintStorage = tank;
      m->_paintTube = tube;
      m->_machineAnimation = animation;
    });
    rig.controller->Initialize(nullptr);
    // Initialising the controller puts the first product on the belt; before that FirstOnBelt()
    // would return null.
    product = rig.FirstOnBelt();
    // Stands in for the sensor: the machine has to be told which product is in front of it before
    // StartBuild.
    machine->ProductReadyToBuild(product);
  }
  /// Pours one can whose colour is `color`.
  void Pour(glm::vec4 color) {
    // With a single colour in the palette, the can's colour is certain however it is picked.
    palette._colors = {color};
    tank->GetLoadAnchor();
    tank->Loaded(cans.Take());
  }
  glm::vec4 ProductColor() const {
    return product->GetComponent<BicycleProduct>()->_frame->GetComponent<Engine::MeshRenderer>()->Color();
  }
  /// One build step on the product in front; returns whether it ended ready.
  bool Paint() {
    // No finish callback is passed, so readiness is polled once the step has begun, for at most 5
    // s.
    machine->StartBuild({});
    return Until(systems.world, [&] { return machine->IsReady(); }, 5);
  }
  // Must come before the rig, whose constructor builds in the current world.
  Systems systems;
  ArcadeTest::ItemSource cans;
  ColorsPalette palette;
  LineRig rig;
  PaintMachine* machine;
  PaintReceiver* tank;
  MachinePaintTube* tube;
  PaintMachineAnimation* animation;
  AssemblyProduct* product;
};
}  // namespace

TEST(PaintMachine, ColoursComeOutLastInFirstOut) {
  PaintStation s;
  s.Pour(kRed);
  s.Pour(kGreen);
  s.Pour(kBlue);
  std::vector<glm::vec4> painted;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(s.Paint());
    painted.push_back(s.ProductColor());
  }
  // The three steps repaint the same product, so the list records the order in which colours leave
  // the tube: the last can poured comes first.
  EXPECT_EQ(painted, (std::vector<glm::vec4>{kBlue, kGreen, kRed}));
  EXPECT_EQ(s.tank->LoadedCount(), 0);
  EXPECT_EQ(s.tube->ColorCount(), 0);
}

TEST(PaintMachine, AStepUsesOneUnitAndTakesTheBuildTime) {
  PaintStation s;
  s.Pour(kRed);
  s.Pour(kGreen);
  const double t0 = s.systems.world.TimeSinceStart();
  s.machine->StartBuild({});
  EXPECT_EQ(s.tank->LoadedCount(), 1);  // paint was there: used inside the start
  // Green, poured last, has been taken by the step, which leaves red on top.
  EXPECT_EQ(s.tube->GetPaint(), kRed);
  // The spray takes the colour and keeps its own alpha.
  EXPECT_EQ(s.animation->_paintFx[0]->StartColor(), glm::vec4(0, 1, 0, 0.6f));
  // Without an animation to time it, the spray runs for the whole painting.
  EXPECT_TRUE(s.animation->_paintFx[0]->IsEmitting());
  ASSERT_TRUE(Until(s.systems.world, [&] { return s.machine->IsReady(); }, 5));
  // Readiness is looked at once per frame, so the 2 s build time may be seen up to a frame late.
  EXPECT_NEAR(s.systems.world.TimeSinceStart() - t0, 2.0, kFrame * 1.01);
  EXPECT_FALSE(s.animation->_paintFx[0]->IsEmitting());
  EXPECT_EQ(s.ProductColor(), kGreen);
}

TEST(PaintMachine, EmptyTankHoldsTheStationUntilACanIsPoured) {
  PaintStation s;
  s.machine->StartBuild({});
  Seconds(s.systems.world, 3);
  EXPECT_FALSE(s.machine->IsReady());
  s.Pour(kRed);
  // The waiting step picks up the new can by itself, without a second StartBuild. Three seconds
  // leave room for the 2 s of painting.
  EXPECT_TRUE(Until(s.systems.world, [&] { return s.machine->IsReady(); }, 3));
  EXPECT_EQ(s.ProductColor(), kRed);
}

TEST(PaintMachine, DisablingTheStationWhileItWaitsEndsTheStepNotReady) {
  PaintStation s;
  s.machine->StartBuild({});
  Frames(s.systems.world, 3);
  s.machine->SetEnabled(false);
  // Poured after the machine was disabled: a step that was still waiting would use this unit and
  // finish.
  s.Pour(kRed);
  Seconds(s.systems.world, 3);
  EXPECT_FALSE(s.machine->IsReady());
  EXPECT_EQ(s.tank->LoadedCount(), 1);  // no paint used by the ended step
}

TEST(PaintMachine, ProductThatCannotTakePaintIsLetThroughWithoutUsingPaint) {
  Systems systems;
  ArcadeTest::ItemSource cans(GameItemsType::PaintBicycle);
  LineRig rig(BareProductPrefab());
  PaintReceiver* tank = nullptr;
  auto* machine = rig.AddMachine<PaintMachine>([&](PaintMachine* m) {
    tank = m->GetGameObject()->AddComponent<PaintReceiver>();
    m->_paintStorage = tank;
  });
  rig.controller->Initialize(nullptr);
  tank->Loaded(cans.Take());
  machine->ProductReadyToBuild(rig.FirstOnBelt());
  machine->StartBuild({});
  // Ready before any frame has passed, so a product without a paintable look costs the line no
  // build time.
  EXPECT_TRUE(machine->IsReady());
  EXPECT_EQ(tank->LoadedCount(), 1);
}

TEST(MachinePaintTube, FiveCansOfAFifthFillTheBlockAndOneUnitUsedLowersIt) {
  PaintStation s;
  ASSERT_NEAR(s.tube->PaintBlockStep(), 0.2f, 1e-6f);
  Engine::Transform& block = s.tube->_paintBlock->GetTransform();
  for (int i = 0; i < 5; ++i) s.Pour(kRed);
  EXPECT_NEAR(block.LocalScale().y, 1.0f, 1e-5f);
  EXPECT_EQ(block.LocalScale().x, 0.5f);  // only the height follows the fill
  s.Pour(kRed);  // beyond the window: clamped
  EXPECT_NEAR(block.LocalScale().y, 1.0f, 1e-5f);
  // Six cans were poured but the height stops at 1, so the first unit used leaves five fifths and
  // a full block. The second leaves four, and the height drops to 0.8.
  s.tank->GetItem(true);
  s.tank->GetItem(true);
  EXPECT_NEAR(block.LocalScale().y, 0.8f, 1e-5f);
}

TEST(PaintReceiver, CansGoBackToTheirPoolAndTheTankCountsUnits) {
  PaintStation s;
  std::vector<int> counts;
  s.tank->OnUpdateItems().Add([&](int n) { counts.push_back(n); });
  auto* can = s.cans.Take();
  s.tank->Loaded(can);
  // The can is handed back as soon as it is poured; what stays in the tank is a count.
  EXPECT_FALSE(can->GetGameObject()->ActiveSelf());
  EXPECT_EQ(s.tank->GetCapacity(), 4);
  // Null even though a unit was used, as paint has no item to hand out. Callers have to go by the
  // count, not by this result.
  EXPECT_EQ(s.tank->GetItem(true), nullptr);
  EXPECT_EQ(s.tank->GetItem(true), nullptr);  // empty: nothing more happens
  EXPECT_EQ(counts, (std::vector<int>{1, 0}));
}

TEST(MachinePaintTube, EmptyTubeGivesWhiteAndAnEmptyPaletteGivesWhiteCans) {
  PaintStation s;
  EXPECT_EQ(s.tube->GetPaint(), glm::vec4(1.0f));
  s.palette._colors.clear();
  s.tank->Loaded(s.cans.Take());
  EXPECT_EQ(s.tube->GetPaint(), glm::vec4(1.0f));
}
