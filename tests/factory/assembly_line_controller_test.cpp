/*
 * Checks how the controller spawns products, stops the belt for a build step and lets it go again.
 * A touch on the build sensor stops the belt, the machines start a frame later, and readiness is
 * then polled every 300 ms. The belt restarts one interval after the first poll that finds all
 * machines ready, so most timings here are multiples of 0.3 s. A broken machine is never ready and
 * so holds the whole line.
 */
#include "factory/assembly_line_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "factory/assemble_part_machine.h"
#include "factory/simple_parts_receiver.h"
#include "framework/game_events.h"
#include "factory_test_support.h"

using namespace FactoryTest;

TEST(AssemblyLineController, InitializingSpawnsOneProductAndStartsTheBelt) {
  Systems s;
  LineRig rig;
  rig.controller->Initialize(nullptr);
  EXPECT_EQ(rig.belt->GetTransform().ChildCount(), 1);
  AssemblyProduct* first = rig.FirstOnBelt();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetGameObject()->ActiveInHierarchy());
  // The positions can be compared exactly because no frame has run yet, though the belt is already
  // moving.
  EXPECT_EQ(first->GetTransform().Position(), rig.spawnPoint->GetTransform().Position());
  EXPECT_TRUE(rig.mover->IsMoving());
  // A product entering the spawn sensor brings the next one.
  rig.spawnSensor->OnProductTouch.Invoke(first);
  EXPECT_EQ(rig.belt->GetTransform().ChildCount(), 2);
}

TEST(AssemblyLineController, BeltCarriesItsProductsAlongItsForwardAndOnlyOnce) {
  Systems s;
  LineRig rig;
  rig.mover->_moveSpeed = 2.0f;
  rig.belt->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));  // forward = +x
  rig.controller->Initialize(nullptr);
  rig.mover->StartMove();  // a second start must not double the speed
  const glm::vec3 from = rig.FirstOnBelt()->GetTransform().Position();
  Frames(s.world, 60);
  const glm::vec3 moved = rig.FirstOnBelt()->GetTransform().Position() - from;
  // At 2 units a second, 60 frames carry the product about 2 units. A second start that added up
  // would give about 4.
  EXPECT_NEAR(moved.x, 2.0f, 0.05f);
  EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
}

TEST(AssemblyLineController, StepStartsEveryMachineInOrderAndEndsAfterOneCheckWhenAllAreReady) {
  Systems s;
  LineRig rig;
  std::vector<int> order;
  for (int id : {1, 2, 3}) {
    auto* m = rig.AddMachine<ScriptedMachine>();
    m->id = id;
    m->order = &order;
  }
  rig.controller->Initialize(nullptr);
  // The belt stops at the touch; the machines start in the frame after it, in order.
  rig.TouchBuildSensorOnly();
  EXPECT_FALSE(rig.mover->IsMoving());
  EXPECT_TRUE(order.empty()) << "the machines started before the other sensors of the step could tell them";
  Frames(s.world, 1);
  // The clock is read after the frame that started the machines, so the wait below is measured
  // from the first check.
  const double t0 = s.world.TimeSinceStart();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(rig.mover->IsMoving());
  // Ready at once, the belt still waits one 300 ms check.
  ASSERT_TRUE(Until(s.world, [&] { return rig.mover->IsMoving(); }, 2));
  // Time advances in whole frames, so the restart may be seen up to a frame off. The extra one
  // percent absorbs rounding.
  EXPECT_NEAR(s.world.TimeSinceStart() - t0, 0.3, kFrame * 1.01);
}

TEST(AssemblyLineController, PartMachinesWithoutProductsLetTheLineAdvanceAfterOneCheck) {
  Systems s;
  LineRig rig;
  // These machines get neither a sensor nor a bunker, so they have no product in front and are
  // ready at once.
  for (int i = 0; i < 3; ++i) rig.AddMachine<WheelsMachine>();
  rig.controller->Initialize(nullptr);
  const double t0 = s.world.TimeSinceStart();
  rig.TouchBuild();
  ASSERT_TRUE(Until(s.world, [&] { return rig.mover->IsMoving(); }, 2));
  EXPECT_NEAR(s.world.TimeSinceStart() - t0, 0.3, kFrame * 1.01);
}

TEST(AssemblyLineController, BeltRestartsOneCheckAfterTheFirstCheckThatFindsAllReady) {
  // Checks run at 0, 0.3, 0.6 ... s; the step ends 300 ms after the first one that passes.
  struct Case {
    double readyAfter;
    double restartAt;
  };
  // Ready after 0.2 s: the check at 0 fails, the one at 0.3 passes and the belt restarts at 0.6.
  // After 0.45 s the check at 0.6 passes, giving 0.9. After 0.61 s the check at 0.6 just misses,
  // so 0.9 passes and the restart comes at 1.2.
  for (Case c : {Case{0.2, 0.6}, Case{0.45, 0.9}, Case{0.61, 1.2}}) {
    Systems s;
    LineRig rig;
    // This machine keeps its default and is ready at once, so the step has to wait for the slower
    // one beside it.
    rig.AddMachine<ScriptedMachine>();
    rig.AddMachine<ScriptedMachine>()->readyAfter = c.readyAfter;
    rig.controller->Initialize(nullptr);
    const double t0 = s.world.TimeSinceStart();
    rig.TouchBuild();
    ASSERT_TRUE(Until(s.world, [&] { return rig.mover->IsMoving(); }, 3)) << c.readyAfter;
    EXPECT_NEAR(s.world.TimeSinceStart() - t0, c.restartAt, kFrame * 1.01) << c.readyAfter;
  }
}

TEST(AssemblyLineController, BrokenMachineKeepsTheBeltStopped) {
  Systems s;
  LineRig rig;
  auto* machine = rig.AddMachine<ScriptedMachine>();
  rig.controller->Initialize(nullptr);
  machine->SetIsBreak(true);
  rig.TouchBuild();
  // Three seconds span about ten checks, and each must find the machine broken.
  Seconds(s.world, 3);
  EXPECT_FALSE(rig.mover->IsMoving());
  EXPECT_EQ(rig.controller->BrokenCount(), 1);
  machine->SetIsBreak(false);
  // The next check is at most 0.3 s away and the belt follows 0.3 s after it, so one second is
  // enough.
  EXPECT_TRUE(Until(s.world, [&] { return rig.mover->IsMoving(); }, 1));
  EXPECT_EQ(rig.controller->RepairsCount(), 1);
}

TEST(AssemblyLineController, ATouchDuringAStepStartsNoSecondStep) {
  Systems s;
  LineRig rig;
  auto* machine = rig.AddMachine<ScriptedMachine>();
  machine->readyAfter = 1.0;
  rig.controller->Initialize(nullptr);
  rig.TouchBuild();
  Seconds(s.world, 0.5);
  // At 0.5 s the machine still needs until 1.0 s, so this touch falls inside the running step and
  // must not start the machine again.
  rig.TouchBuild();
  EXPECT_EQ(machine->starts, 1);
  // The check at 1.2 s is the first to pass, so the belt restarts about 1.5 s after the first
  // touch, well within the limit.
  EXPECT_TRUE(Until(s.world, [&] { return rig.mover->IsMoving(); }, 2));
}

TEST(AssemblyLineController, BuiltSubscribersHearTheProductBeforeTheBus) {
  Systems s;
  s.RegisterBus();
  std::vector<std::string> heard;
  GameStagesType onBus = GameStagesType::unknown;
  GameFramework::EventHandler onRecord;
  onRecord.call = [&](const GameFramework::EventPtr& e) {
    heard.push_back("bus");
    // The cast relies on this handler being subscribed to ProductBuild alone; another event type
    // would need its own handler.
    onBus = static_cast<GameFramework::GameEvents::ProductBuild*>(e.get())->Stage;
  };
  // The bus handler is added before the line's own subscriber, so the order heard below cannot
  // come from the order of subscribing.
  s.events.Subscribe<GameFramework::GameEvents::ProductBuild>(onRecord);
  ArcadeTest::ItemSource wheels(IdleArcadeFramework::GameItemsType::WheelBicycle);
  LineRig rig;
  SimplePartsReceiver* bunker = nullptr;
  auto* last = rig.AddMachine<WheelsMachine>([&](WheelsMachine* m) {
    // Only the last machine reports a product as built, so without this flag neither subscriber
    // would hear anything.
    m->_isLastOnConveyor = true;
    m->_productSensor = rig.buildSensor;
    bunker = m->GetGameObject()->AddComponent<SimplePartsReceiver>();
    m->_itemsStorage = bunker;
  });
  AssemblyProduct* built = nullptr;
  rig.controller->OnProductBuilt.Add([&](AssemblyProduct* p) {
    heard.push_back("line");
    built = p;
  });
  rig.controller->Initialize(nullptr);
  bunker->GetLoadAnchor();
  bunker->Loaded(wheels.Take());
  rig.TouchBuild();
  ASSERT_TRUE(Until(s.world, [&] { return rig.mover->IsMoving(); }, 3));
  EXPECT_EQ(heard, (std::vector<std::string>{"line", "bus"}));
  // The product is still the first on the belt when the line restarts, so the pointer handed to
  // the subscriber can be compared with it.
  EXPECT_EQ(built, rig.FirstOnBelt());
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(onBus, GameStagesType::bicycle);  // the record carries the product's stage
  EXPECT_EQ(rig.controller->BuiltCount(), 1);
  EXPECT_TRUE(last->IsReady());
}
