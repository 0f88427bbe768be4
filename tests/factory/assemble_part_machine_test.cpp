/*
 * Takes single machines through a build step and checks when they take a part, when they report
 * ready and what that does to the belt. A part lands in the machine's bunker, a touch on the build
 * sensor starts the step, and the belt moves again once the machine is ready. Time passes only
 * through the stepping helpers, so each test decides how far the step has come before it looks.
 * The closing tests cover the break and repair effects and the marker of a stock pad.
 */
#include "factory/assemble_part_machine.h"

#include <gtest/gtest.h>

#include "factory/assemble_animation.h"
#include "factory/simple_parts_receiver.h"
#include "factory/stock_button.h"
#include "factory_test_support.h"

using namespace FactoryTest;
using IdleArcadeFramework::GameItemsType;

namespace {
// One machine in front of one product, with its bunker beside it.
template <class M>
struct Station {
  // The sensor, bunker, anchor and optional animation are wired inside the callback given to
  // AddMachine, before the controller is initialized. Initializing spawns the first product, so
  // FirstOnBelt can be asked only after it. Without an animation the machine runs through the step
  // by itself; with one, the test has to fire the pick and put moments.
  explicit Station(Engine::Prefab productPrefab = BicyclePrefab(), bool animated = false, bool last = false)
      : wheels(GameItemsType::WheelBicycle), rig(std::move(productPrefab)) {
    machine = rig.AddMachine<M>([&](M* m) {
      m->_isLastOnConveyor = last;
      m->_productSensor = rig.buildSensor;
      m->_shiftDistance = 0.2f;
      bunker = m->GetGameObject()->template AddComponent<SimplePartsReceiver>();
      m->_itemsStorage = bunker;
      anchor = Engine::GameObject::Create("PartAnchor", &m->GetTransform());
      anchor->GetTransform().SetLocalPosition({0, 2, 0});
      m->_partAnhor = anchor;
      if (animated) {
        animation = m->GetGameObject()->template AddComponent<AssembleAnimation>();
        m->_assembleAnimation = animation;
      }
    });
    rig.controller->Initialize(nullptr);
    product = rig.FirstOnBelt();
  }
  /// A part announced (its flight starts) and, with `land`, arrived.
  IdleArcadeFramework::PortableItem* Deliver(bool land = true) {
    // Asking for the anchor is what announces the part: LoadedCount includes it from here on,
    // before Loaded reports that it has landed. A caller that passes false for land must call
    // Loaded itself with the returned part.
    bunker->GetLoadAnchor();
    auto* part = wheels.Take();
    if (land) bunker->Loaded(part);
    return part;
  }
  // Members are built in this order and destroyed in reverse, so the systems exist before the item
  // source and the rig and outlive both. Keep them first.
  Systems systems;
  ArcadeTest::ItemSource wheels;
  LineRig rig;
  M* machine = nullptr;
  SimplePartsReceiver* bunker = nullptr;
  AssembleAnimation* animation = nullptr;
  Engine::GameObject* anchor = nullptr;
  AssemblyProduct* product = nullptr;
};
}  // namespace

TEST(AssemblePartMachine, LastMachineHoldsTheProductWhileTheWarehouseIsFullAndFinishesOnce) {
  Station<WheelsMachine> s(BicyclePrefab(), false, true);
  s.Deliver();
  // The warehouse is closed before the touch, so it is the one thing left that can hold the step
  // once the mounting is over.
  s.rig.warehouse->ready = false;
  int finished = 0;
  AssemblyProduct* handed = nullptr;
  s.rig.controller->OnProductBuilt.Add([&](AssemblyProduct* p) {
    ++finished;
    handed = p;
  });
  s.rig.TouchBuild();
  EXPECT_EQ(s.machine->ReadyCondition.Get(), s.rig.warehouse);
  Seconds(s.systems.world, 3);  // animation, shift, part shown: all long done
  EXPECT_FALSE(s.machine->IsReady());
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(s.rig.mover->IsMoving());
  s.rig.warehouse->ready = true;
  ASSERT_TRUE(Until(s.systems.world, [&] { return s.rig.mover->IsMoving(); }, 2));
  EXPECT_TRUE(s.machine->IsReady());
  // Two more seconds with the belt running would reveal a second finish call for the same product.
  Seconds(s.systems.world, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(handed, s.product);
}

TEST(AssemblePartMachine, AMachineThatIsNotLastReportsReadyWithoutFinishing) {
  Station<WheelsMachine> s;
  s.Deliver();
  int finished = 0;
  s.rig.controller->OnProductBuilt.Add([&](AssemblyProduct*) { ++finished; });
  s.rig.TouchBuild();
  ASSERT_TRUE(Until(s.systems.world, [&] { return s.rig.mover->IsMoving(); }, 3));
  EXPECT_EQ(finished, 0);
  // The part is used up although no finish is reported: taking parts does not depend on being last
  // on the conveyor.
  EXPECT_EQ(s.bunker->ItemsCount(), 0);
}

TEST(AssemblePartMachine, AnimationStartsOnlyWhenAPartHasArrivedNotWhenOneIsAnnounced) {
  Station<WheelsMachine> s(BicyclePrefab(), true);
  int picks = 0;
  s.animation->OnGetPart.Add([&] { ++picks; });
  auto* part = s.Deliver(false);  // still flying
  s.rig.TouchBuild();
  Seconds(s.systems.world, 1);
  EXPECT_FALSE(s.machine->IsReady());
  // LoadedCount already includes the flying part, so it cannot serve as the sign that the
  // animation may start.
  EXPECT_EQ(s.bunker->LoadedCount(), 1);
  // The animation's pick moment does not count before the step has begun its animation.
  s.animation->ReadyToGetPart();
  s.bunker->Loaded(part);
  // These frames let the waiting step notice the landed part and start its animation. The earlier
  // pick moment must not be remembered, so the part is still in the bunker.
  Frames(s.systems.world, 2);
  EXPECT_EQ(s.bunker->ItemsCount(), 1) << "the pick moment came before the animation was started";
  s.animation->ReadyToGetPart();
  Frames(s.systems.world, 2);
  EXPECT_EQ(s.bunker->ItemsCount(), 0);
  // The part rides to the anchor until the put moment.
  EXPECT_EQ(part->GetTransform().Parent(), &s.anchor->GetTransform());
  EXPECT_TRUE(part->GetGameObject()->ActiveInHierarchy());
  // Without the put moment the machine stays in the middle of its step, however much time passes.
  Seconds(s.systems.world, 1);
  EXPECT_FALSE(s.machine->IsReady());
  s.animation->ReadyToPutItem();
  Frames(s.systems.world, 2);
  EXPECT_FALSE(part->GetGameObject()->ActiveSelf()) << "the put part goes back to its pool";
  EXPECT_TRUE(Until(s.systems.world, [&] { return s.machine->IsReady(); }, 1));
}

TEST(AssemblePartMachine, MountingShowsTheWheelsAndShiftsTheProductUp) {
  Station<WheelsMachine> s;
  auto* look = s.product->GetComponent<BicycleProduct>();
  const float y = s.product->GetTransform().LocalPosition().y;
  EXPECT_FALSE(look->_forwardWheel->ActiveSelf());
  s.Deliver();
  s.rig.TouchBuild();
  ASSERT_TRUE(Until(s.systems.world, [&] { return s.machine->IsReady(); }, 3));
  EXPECT_TRUE(look->_forwardWheel->ActiveSelf());
  EXPECT_TRUE(look->_rearWheel->ActiveSelf());
  // The 0.2 is the _shiftDistance set by Station. The height is compared with the one read before
  // the step, so the spawn height does not matter.
  EXPECT_NEAR(s.product->GetTransform().LocalPosition().y - y, 0.2f, 1e-4f);
}

TEST(AssemblePartMachine, ProductWithoutTheMountingRequestStillCompletesTheStep) {
  Station<WheelsMachine> s(BareProductPrefab());
  s.Deliver();
  s.rig.TouchBuild();
  EXPECT_TRUE(Until(s.systems.world, [&] { return s.rig.mover->IsMoving(); }, 3));
  EXPECT_TRUE(s.machine->IsReady());
  EXPECT_EQ(s.bunker->ItemsCount(), 0);  // the part was used all the same
}

TEST(AssemblePartMachine, NoProductInFrontMeansReadyAtOnceAndNoPartUsed) {
  Station<WheelsMachine> s;
  s.Deliver();
  // The machine is told directly and started by hand, without the build sensor or the controller,
  // so readiness can be checked before a frame passes.
  s.machine->ProductReadyToBuild(nullptr);
  s.machine->StartBuild({});
  EXPECT_TRUE(s.machine->IsReady());
  // A product back in its pool is no longer in front either.
  s.machine->ProductReadyToBuild(s.product);
  // The machine still holds its pointer to this product, so it has to notice that the product has
  // gone back to the pool.
  s.product->ReturnToPool();
  s.machine->StartBuild({});
  EXPECT_TRUE(s.machine->IsReady());
  Seconds(s.systems.world, 1);
  // One part was delivered and two builds were started, yet the part is still there. The second of
  // waiting would expose a step that took it late.
  EXPECT_EQ(s.bunker->ItemsCount(), 1);
}

TEST(AssemblePartMachine, BrokenMachineKeepsWorkingButIsNotReady) {
  Station<WheelsMachine> s;
  s.Deliver();
  s.machine->SetIsBreak(true);
  s.rig.TouchBuild();
  Seconds(s.systems.world, 2);
  // The part is gone, so the step ran in spite of the break; only the readiness is held back.
  EXPECT_EQ(s.bunker->ItemsCount(), 0);
  EXPECT_FALSE(s.machine->IsReady());
  s.machine->SetIsBreak(false);
  // Ready right after the repair, with no frame between and no second part: the work done while
  // broken counts.
  EXPECT_TRUE(s.machine->IsReady());
}

TEST(DoorsMachine, HidesTheCarriedDoorWhenAsked) {
  Station<DoorsMachine> s(BareProductPrefab(), true);
  s.machine->_hideDoorAfterGet = true;
  auto* part = s.Deliver();
  s.rig.TouchBuild();
  // A pick moment counts only once the animation has begun, so a frame passes before it is fired.
  Frames(s.systems.world, 1);
  s.animation->ReadyToGetPart();
  Frames(s.systems.world, 2);
  // The hidden door still hangs on the anchor: hiding switches off its own object and does not
  // detach it or end the step.
  EXPECT_EQ(part->GetTransform().Parent(), &s.anchor->GetTransform());
  EXPECT_FALSE(part->GetGameObject()->ActiveSelf());
}

TEST(AssemblyLineBuldMachine, BreakAndFixSwitchTheEffectsAndNotify) {
  Systems s;
  LineRig rig;
  Engine::GameObject *breakFx = nullptr, *repairFx = nullptr;
  auto* m = rig.AddMachine<ScriptedMachine>([&](ScriptedMachine* m) {
    breakFx = Engine::GameObject::Create("Smoke", &m->GetTransform());
    repairFx = Engine::GameObject::Create("Sparkle", &m->GetTransform());
    // Both effects are assigned in the setup callback. A break shows the first and hides the
    // second, and a fix swaps them.
    m->_breakFX = breakFx;
    m->_afterRepairFX = repairFx;
  });
  int breaks = 0, fixes = 0;
  m->OnMachineBreak.Add([&] { ++breaks; });
  m->OnMachineFix.Add([&] { ++fixes; });
  m->SetIsBreak(true);
  EXPECT_TRUE(breakFx->ActiveSelf());
  EXPECT_FALSE(repairFx->ActiveSelf());
  EXPECT_FALSE(m->IsReady());
  m->SetIsBreak(false);
  EXPECT_FALSE(breakFx->ActiveSelf());
  EXPECT_TRUE(repairFx->ActiveSelf());
  EXPECT_TRUE(m->IsReady());
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(fixes, 1);
}

TEST(StockButton, MarkerGrowsWhileAnActorStandsOnThePadAndSettlesAfter) {
  Systems s;
  Engine::GameObject* pad = Engine::GameObject::Create("StockPad");
  Engine::GameObject* marker = Engine::GameObject::Create("Marker", &pad->GetTransform());
  auto* button = pad->AddComponent<StockButton>();
  button->_sensor = &marker->GetTransform();
  // A null actor is enough here, since the marker reacts to the touch itself.
  button->ObstacleTouch(nullptr);
  EXPECT_NEAR(marker->GetTransform().LocalScale().x, 1.2f, 1e-6f);
  button->ObstacleExit(nullptr);
  // This comparison is exact, unlike the one above, so leaving must restore a scale of one and not
  // merely come close to it.
  EXPECT_EQ(marker->GetTransform().LocalScale(), glm::vec3(1.0f));
}
