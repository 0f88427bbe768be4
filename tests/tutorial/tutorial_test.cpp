/*
 * Steps the tutorial director through a scratch world frame by frame and checks three results: the
 * events it posts, the flags it leaves in the player record, and the arrow and pointer it shows.
 * Each test builds a Rig, adds step components to the director's object, assigns them to its
 * fields and lets time run with Frames or Seconds. The rig's two bus subscriptions turn start and
 * end events into strings, so one vector comparison checks count, order and numbers together.
 * Steps and lines are assigned before the first frame, because the director begins to listen when
 * it starts.
 */
#include "tutorial/tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arcade/arcade_test_support.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/initializable_player.h"
#include "framework/input_system.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "tutorial/tutorial_steps.h"

namespace {

using ArcadeTest::Build;
using ArcadeTest::Frames;
using ArcadeTest::Seconds;
using GameFramework::GameEvents;
using namespace Tutorials;

/// A step of the base kind: it records the director and ends a frame later.
struct OneFrameStep : TutorialStep {
  const char* StepName() const override { return "OneFrame"; }
};

/// A guide to `target` alone, run on its own.
struct GuideStep : TutorialStep {
  glm::vec3 target{0.0f};
  const char* StepName() const override { return "Guide"; }
  Engine::Task StepProc(Tutorial* tutorial, StepEnd onEnd) override {
    // This override replaces the base StepProc, which would record the director, so it has to
    // store the pointer itself before the wait begins.
    _tutorial = tutorial;
    // The routine stays suspended here until the worker stands on the target, so onEnd marks
    // arrival and not merely the start of the guide.
    co_await WaitPlayerAtPosition(target);
    if (onEnd) onEnd();
  }
};

/// A director with a worker, an arrow and a pointer, the bus and the player record registered,
/// and every tutorial record on the bus written down as "start n" or "end n".
struct Rig {
  GameFramework::Events bus;  // global services: they outlive the scene
  GameFramework::PlayerData player;
  // Members are destroyed in reverse order: standing below the bus and the player record, the
  // world and its objects go first and can still reach both while they are torn down.
  Engine::World world;
  Tutorial* tutorial = nullptr;
  Engine::GameObject* worker = nullptr;
  std::vector<std::string> records;

  Rig() {
    // The service registry is reached through static calls, so it is reset before this rig adds
    // its own GameSystems and registers anything.
    GameFramework::GameSystems::ResetForTests();
    Build b(world);
    Engine::GameObject::Create("Systems")->AddComponent<GameFramework::GameSystems>();
    GameFramework::GameSystems::Services()->Register<GameFramework::Events>(&bus);
    GameFramework::GameSystems::Services()->Register<GameFramework::PlayerData>(&player);
    // Both handlers capture this, so a Rig must stay where it was built; the tests keep it as a
    // local and do not copy it.
    bus.Subscribe<GameEvents::StartTutorial>(GameFramework::EventHandler{[this](const GameFramework::EventPtr& e) {
      records.push_back("start " + std::to_string(GameFramework::As<GameEvents::StartTutorial>(e)->TutorialNumber));
    }});
    bus.Subscribe<GameEvents::EndTutorial>(GameFramework::EventHandler{[this](const GameFramework::EventPtr& e) {
      records.push_back("end " + std::to_string(GameFramework::As<GameEvents::EndTutorial>(e)->TutorialNumber));
    }});
    worker = Engine::GameObject::Create("Worker");
    auto* root = Engine::GameObject::Create("Director");
    tutorial = root->AddComponent<Tutorial>();
    tutorial->_player = worker->AddComponent<GameFramework::Player>();
    tutorial->_targetArrow = Engine::GameObject::Create("Arrow");
    // Arrow and pointer begin hidden, so a test that finds one active knows that a step switched
    // it on.
    tutorial->_targetArrow->SetActive(false);
    tutorial->_targetPointer = Engine::GameObject::Create("Pointer");
    tutorial->_targetPointer->SetActive(false);
  }
  // Adds a step to the director's own object and returns a plain pointer for the test to assign;
  // the step lives with that object.
  template <class S> S* Step() { return tutorial->GetGameObject()->AddComponent<S>(); }
};

TEST(Tutorial, TwoMainStepsPostStartAndEndOfEachInTurnNumberedFromZero) {
  Rig rig;
  // Numbers follow the order in this list: the first entry posts with 0, the second with 1.
  rig.tutorial->_steps = {rig.Step<OneFrameStep>(), rig.Step<OneFrameStep>()};
  Frames(rig.world, 1);
  rig.tutorial->StartTutorial();
  Seconds(rig.world, 0.4);  // the start delay holds the first step back
  EXPECT_TRUE(rig.records.empty());
  // 0.9 s in all: the start delay has passed and two steps of a frame each have ended, so all four
  // events are there.
  Seconds(rig.world, 0.5);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1"}));
  // The number is the one the next tutorial will use: steps 0 and 1 are over, so it stands at 2.
  EXPECT_EQ(rig.tutorial->TutorialNumber(), 2);
  EXPECT_TRUE(rig.player.MainTutorialDone);
  EXPECT_STREQ(rig.tutorial->RunningName(), "none");
}

TEST(Tutorial, TheMainSequenceKeptAsDoneIsNotPlayedAgain) {
  Rig rig;
  rig.player.MainTutorialDone = true;
  rig.tutorial->_steps = {rig.Step<OneFrameStep>()};
  Frames(rig.world, 1);
  rig.tutorial->StartTutorial();
  // A full second is longer than the start delay, so the empty list means the sequence was refused
  // and not merely held back.
  Seconds(rig.world, 1.0);
  EXPECT_TRUE(rig.records.empty());
}

// The two main steps use numbers 0 and 1, so the pay step posts start 2. The build message a
// second later posts start 2 as well, and the number then stands at 3: it is raised once for the
// pair, not once for each.
TEST(Tutorial, APayAfterTheMainSequenceStartsAtItsNumberAndTheBuildMessageStartsAtItAgain) {
  Rig rig;
  rig.tutorial->_steps = {rig.Step<OneFrameStep>(), rig.Step<OneFrameStep>()};
  auto* line = Engine::GameObject::Create("Line")->AddComponent<AssemblyLine>("Bicycle Assembly Line");
  rig.tutorial->_assemblyLine = line;
  rig.tutorial->_pay = rig.Step<PayTutorial>();  // no pay point: the guide has nothing to wait for
  Frames(rig.world, 1);
  rig.tutorial->StartTutorial();
  Seconds(rig.world, 1.0);
  // Drops the four events of the main sequence, so the comparisons below see only what the product
  // sets off.
  rig.records.clear();
  // The start event is posted inside this call: the next check reads it without a frame in
  // between.
  line->OnProductInShop.Invoke();
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 2"}));
  line->OnProductInShop.Invoke();  // the pay step runs once
  // Still short of the second the build message waits for, so an extra entry here could only come
  // from the repeated product.
  Seconds(rig.world, 0.9);
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 2"}));
  Seconds(rig.world, 0.2);  // a second after the pay step: the build message (closing it is the level's test)
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 2", "start 2"}));
  EXPECT_EQ(rig.tutorial->TutorialNumber(), 3);
}

/// The first line's state at level start, and whether the main sequence starts by itself.
struct RestoredCase {
  const char* name;
  bool boughtNow;         ///< bought in this launch: its popup starts the sequence, not the start
  bool mainDone;          ///< the record keeps the sequence as played
  GameStagesType current;
  int built;              ///< bicycles built so far
  bool stageDone;
  bool plays;
};

// Each row after the first differs from it in exactly one value, so a failing row names the
// condition that was not respected. A fresh Rig per row starts the numbering and the player record
// anew.
TEST(Tutorial, ALineRestoredOpenStartsTheMainSequenceOnlyWhileTheFactoryIsAtItsBeginning) {
  const RestoredCase cases[] = {
      {"left at the popup", false, false, GameStagesType::bicycle, 0, false, true},
      {"kept as played", false, true, GameStagesType::bicycle, 0, false, false},
      {"bought in this launch", true, false, GameStagesType::bicycle, 0, false, false},
      {"a bicycle built", false, false, GameStagesType::bicycle, 1, false, false},
      {"its stage done", false, false, GameStagesType::bicycle, 0, true, false},
      {"a later stage current", false, false, GameStagesType::motorcycle, 0, false, false},
  };
  for (const RestoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    GameFramework::GameDataBase dataBase;
    GameFramework::GameSystems::Services()->Register<GameFramework::GameDataBase>(&dataBase);
    dataBase.StagesData().CurStage = c.current;
    dataBase.StagesData().GetStageData(GameStagesType::bicycle)->ProductCount = c.built;
    dataBase.StagesData().GetStageData(GameStagesType::bicycle)->IsStageDone = c.stageDone;
    rig.player.MainTutorialDone = c.mainDone;
    auto* line = Engine::GameObject::Create("Line")->AddComponent<AssemblyLine>("Bicycle Assembly Line");
    // Set before the line is activated, so that the flag is already in place while it rises.
    line->SetFistActivation(c.boughtNow);
    line->SetIsActive(true);  // rises, as a line the factory restores open does
    rig.tutorial->_assemblyLine = line;
    rig.tutorial->_steps = {rig.Step<OneFrameStep>()};
    // Long enough for the line to rise and for the start delay and the single step to pass after
    // it.
    Seconds(rig.world, 3.0);
    // Guards the rows that expect no events: without an open line, an empty list would prove
    // nothing.
    EXPECT_TRUE(line->IsOpened());
    EXPECT_EQ(rig.records, c.plays ? (std::vector<std::string>{"start 0", "end 0"}) : std::vector<std::string>{});
    // The flag ends true if it was kept as true or if the sequence has just played. In the row
    // with one bicycle built both are false, so skipping the sequence must not mark it as done.
    EXPECT_EQ(rig.player.MainTutorialDone, c.mainDone || c.plays);
  }
}

// Two things hold the restored sequence back, and they are released one after the other: the line
// opens first while the joystick is still blocked, then the block is lifted.
TEST(Tutorial, ARestoredSequenceWaitsForTheLineToRiseAndTheJoystickToBeFree) {
  Rig rig;
  GameFramework::GameDataBase dataBase;
  GameFramework::GameSystems::Services()->Register<GameFramework::GameDataBase>(&dataBase);
  dataBase.StagesData().CurStage = GameStagesType::bicycle;
  GameFramework::InputSystem input(nullptr);
  GameFramework::GameSystems::SceneServices()->Register<GameFramework::InputSystem>(&input);
  int dialog = 0;
  // The address serves as the key of the block, and Unblock below passes the same one; the value
  // of the int is not used.
  input.Block(&dialog);  // a dialog shown at level start
  auto* line = Engine::GameObject::Create("Line")->AddComponent<AssemblyLine>("Bicycle Assembly Line");
  line->SetIsActive(true);
  rig.tutorial->_assemblyLine = line;
  rig.tutorial->_steps = {rig.Step<OneFrameStep>()};
  // After this the line is open, so the block is all that still keeps the director waiting.
  Seconds(rig.world, 3.0);
  EXPECT_TRUE(line->IsOpened());
  EXPECT_TRUE(rig.tutorial->ResumeWaiting());
  EXPECT_TRUE(rig.records.empty());
  input.Unblock(&dialog);
  // The wait has ended but the start delay runs only from here, so ResumeWaiting is already false
  // while no event has been posted.
  Seconds(rig.world, 0.3);
  EXPECT_FALSE(rig.tutorial->ResumeWaiting());
  EXPECT_TRUE(rig.records.empty()) << "the start delay holds the first step back";
  Seconds(rig.world, 0.5);
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 0", "end 0"}));
  // The pay step follows the line's next product into its warehouse.
  line->ItemInShop(nullptr);
  // The only main step used number 0, so the pay step posts 1, and does so within the ItemInShop
  // call.
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 0", "end 0", "start 1"}));
  // The input system is a local that dies before the rig's world, so it leaves the registry first;
  // otherwise the scene's teardown could find a dangling pointer.
  GameFramework::GameSystems::SceneServices()->UnRegister<GameFramework::InputSystem>();
}

TEST(Tutorial, AFullParkingZoneStartsNothingOnceItsFlagIsSet) {
  Rig rig;
  rig.tutorial->_fullPark = rig.Step<FullParkZoneTutorial>();
  ShopSellPoint* sell = nullptr;
  {
    // The builder lives only in this block, so it is gone before the first frame is stepped.
    Build b(rig.world);
    sell = Engine::GameObject::Create("SellPoint")->AddComponent<ShopSellPoint>();
  }
  Frames(rig.world, 1);  // the director listens from its start
  // Set once the director is already running, so the flag has to be read when the event arrives; a
  // value remembered from the start would still be false.
  rig.player.FullParkTutorialDone = true;  // as the first full row of this run leaves it
  GameEvents::ParkZoneProductsCount full;
  // No free place left is what makes the row full, so only the flag can keep the guide from
  // starting.
  full.FreePlaceCount = 0;
  full.SellPoint = sell;
  rig.bus.SetEvent(full);
  Seconds(rig.world, 0.5);
  EXPECT_TRUE(rig.records.empty());
  EXPECT_FALSE(rig.tutorial->TargetArrow()->ActiveSelf());
}

TEST(Tutorial, TheFullParkingGuideEndsAtItsPointSetsTheFlagAndRaisesTheNumber) {
  Rig rig;
  rig.tutorial->_fullPark = rig.Step<FullParkZoneTutorial>();
  auto* point = Engine::GameObject::Create("SellPoint");
  point->GetTransform().SetPosition({4, 0, 0});
  Frames(rig.world, 1);
  // Calls the director directly instead of posting an event. The worker is still at the origin, 4
  // m from the point, so the guide must stay open.
  rig.tutorial->FullParkZone(&point->GetTransform());
  // Three frames are enough: unlike the main sequence, this tutorial has no start delay.
  Frames(rig.world, 3);
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 0"}));
  EXPECT_TRUE(rig.tutorial->TargetArrow()->ActiveSelf());
  EXPECT_EQ(rig.tutorial->TargetArrow()->GetTransform().Position(), glm::vec3(4, 0, 0));
  EXPECT_STREQ(rig.tutorial->RunningName(), "FullParkZoneTutorial");
  // 0.2 m off the point gives a squared distance of 0.04, inside the accuracy of 0.1, so the guide
  // ends without an exact hit.
  rig.worker->GetTransform().SetPosition({4, 0, 0.2f});
  Frames(rig.world, 3);
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 0", "end 0"}));
  EXPECT_TRUE(rig.player.FullParkTutorialDone);
  EXPECT_EQ(rig.tutorial->TutorialNumber(), 1);
  EXPECT_FALSE(rig.tutorial->TargetArrow()->ActiveSelf());
}

TEST(TutorialStep, AWorkerAlreadyOnTheTargetEndsTheGuideOneFrameAfterItStartsWithThePointerHidden) {
  Rig rig;
  auto* step = rig.Step<GuideStep>();
  step->target = {2.0f, 1.5f, 3.0f};  // the height does not count
  // On the ground the worker is 0.1 off on both axes, 0.02 squared. The height difference of 1.5
  // would add 2.25 and keep the guide open if it counted.
  rig.worker->GetTransform().SetPosition({2.1f, 0.0f, 3.1f});
  Frames(rig.world, 1);
  bool ended = false;
  // StartRoutine runs the step up to its first wait at once, which is why the pointer is visible
  // before any frame is stepped.
  const Engine::RoutineHandle h = step->StartRoutine(step->StepProc(rig.tutorial, [&ended] { ended = true; }));
  EXPECT_TRUE(step->IsRoutineRunning(h));
  EXPECT_TRUE(rig.tutorial->TargetPointer()->ActiveSelf());
  Frames(rig.world, 1);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(step->IsRoutineRunning(h));
  EXPECT_FALSE(rig.tutorial->TargetPointer()->ActiveSelf());
}

TEST(TutorialStep, AWorkerAwayKeepsTheGuideWithThePointerAtItsFeetTurnedToTheTarget) {
  Rig rig;
  auto* step = rig.Step<GuideStep>();
  step->target = {5.0f, 0.0f, 0.0f};
  Frames(rig.world, 1);
  bool ended = false;
  step->StartRoutine(step->StepProc(rig.tutorial, [&ended] { ended = true; }));
  // Moved after the guide has started, so the pointer has to follow the worker each frame and not
  // keep its first place.
  rig.worker->GetTransform().SetPosition({0.0f, 0.0f, 1.0f});
  Frames(rig.world, 30);
  EXPECT_FALSE(ended);
  Engine::Transform& pointer = rig.tutorial->TargetPointer()->GetTransform();
  EXPECT_EQ(pointer.Position(), glm::vec3(0, 0, 1));
  // The pointer's forward direction is its local +Z axis, turned here into world space.
  const glm::vec3 forward = pointer.Rotation() * glm::vec3(0, 0, 1);
  // From the worker at (0, 0, 1) to the target at (5, 0, 0) is (5, 0, -1). The dot product of two
  // unit vectors is 1 when they point the same way; the tolerance allows a little under one
  // degree.
  EXPECT_NEAR(glm::dot(forward, glm::normalize(glm::vec3(5, 0, -1))), 1.0f, 1e-4f);
  // Just outside the accuracy (0.1 squared metres) is not there yet; inside ends the guide.
  rig.worker->GetTransform().SetPosition({5.0f - 0.33f, 0.0f, 0.0f});
  Frames(rig.world, 5);
  EXPECT_FALSE(ended);
  // Squared, 0.33 gives 0.1089 and 0.3 gives 0.09, so the two positions lie on either side of the
  // 0.1 limit.
  rig.worker->GetTransform().SetPosition({5.0f - 0.3f, 0.0f, 0.0f});
  Frames(rig.world, 2);
  EXPECT_TRUE(ended);
}

TEST(PaintTutorial, TheWheelsPadIsShutFromTheStartOfTheStepUntilThePaintIsBrought) {
  Rig rig;
  auto* paint = rig.Step<PaintTutorial>();
  auto* stock = Engine::GameObject::Create("PaintPad");
  stock->GetTransform().SetPosition({3, 0, 0});
  auto* receiver = Engine::GameObject::Create("PaintZone");
  receiver->GetTransform().SetPosition({-3, 0, 0});
  auto* wheelsPad = Engine::GameObject::Create("WheelsPad");
  auto* volume = wheelsPad->AddComponent<Engine::SphereCollider>();
  volume->SetTrigger(true);
  paint->_stock = &stock->GetTransform();
  paint->_receiver = &receiver->GetTransform();
  paint->_wheelsStockCollider = volume;
  rig.tutorial->_steps = {paint};
  // Away from both pads, so neither guide can end before the worker is moved on purpose.
  rig.worker->GetTransform().SetPosition({0, 0, 5});
  Frames(rig.world, 1);
  rig.tutorial->StartTutorial();
  // Just past the start delay: the step has begun, shut the wheels pad and put the arrow on the
  // stock.
  Seconds(rig.world, 0.6);
  EXPECT_FALSE(volume->Enabled());
  EXPECT_EQ(rig.tutorial->TargetArrow()->GetTransform().Position(), glm::vec3(3, 0, 0));
  // To the receiver first: the guide there begins only after the stock and a second.
  rig.worker->GetTransform().SetPosition({-3, 0, 0});
  Seconds(rig.world, 2.0);
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 0"}));
  rig.worker->GetTransform().SetPosition({3, 0, 0});
  Seconds(rig.world, 0.5);
  EXPECT_FALSE(volume->Enabled());
  EXPECT_EQ(rig.tutorial->TargetArrow()->GetTransform().Position(), glm::vec3(3, 0, 0));  // the second's wait
  // 1.1 s after reaching the stock the wait is over, and the arrow moves on to the receiver.
  Seconds(rig.world, 0.6);
  EXPECT_EQ(rig.tutorial->TargetArrow()->GetTransform().Position(), glm::vec3(-3, 0, 0));
  rig.worker->GetTransform().SetPosition({-3, 0, 0});
  Frames(rig.world, 3);
  // The pad opens again only with the end of the whole step; reaching the stock left it shut.
  EXPECT_TRUE(volume->Enabled());
  EXPECT_EQ(rig.records, (std::vector<std::string>{"start 0", "end 0"}));
}

}  // namespace
