/*
 * Checks how a touch on a button turns into enter, delayed action and exit, depending on whether
 * the actor stands or moves. Enter leads to WaitStop until the actor stands, then OnEnter and
 * WaitActionDelay, then OnEnterAfterDelay and WaitToMove. Walking on long enough raises OnExit and
 * begins a restart pause, after which the filter takes the same button up again or, if it is
 * hidden, returns to ReadyToStart. Exit returns it there from any of the states tried here. The
 * handlers write to shared logs, so a test can check order as well as counts.
 */
#include "arcade/touch_sensor_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
struct Button {};
using Filter = TouchSensorFilter<Button>;
using States = Filter::States;

/// A host with the payment's timings (0.5 s hold, 0.3 s restart) and a speed the test sets.
struct Model : Engine::Component, ITouchSensorModel {
  FakeVelocity* sensor = nullptr;
  float activation = 0.5f;
  // The filter's waiting depends on this component, which is why disabling the model halts it.
  Engine::Component* Host() override { return this; }
  GameFramework::IVelocitySensor* VelocitySensor() const override { return sensor; }
  float ActivationTimeout() const override { return activation; }
  float RestartTimeout() const override { return 0.3f; }
};

// The world is declared first, so it exists before the constructor creates objects in it and is
// destroyed after the filter that uses them.
struct Fixture {
  Fixture() {
    auto* go = Engine::GameObject::Create("Actor");
    speed = go->AddComponent<FakeVelocity>();
    model = go->AddComponent<Model>();
    model->sensor = speed;
    // Built last, once the model has its sensor, so the filter never sees a null one.
    filter = std::make_unique<Filter>(model);
    filter->OnEnter.Add([this](Button* b) { log.push_back("enter"); });
    filter->OnExit.Add([this](Button* b) {
      // Holds for every exit logged through this fixture, including one raised by Exit(nullptr):
      // the filter reports the button it remembers, not the argument.
      EXPECT_EQ(b, &button);
      log.push_back("exit");
    });
    filter->OnEnterAfterDelay.Add([this](Button*) { log.push_back("after-delay"); });
    filter->OnActionDelayProgressUpdate.Add([this](Button*, float p) { progress.push_back(p); });
  }
  int Count(const std::string& what) const { return static_cast<int>(std::count(log.begin(), log.end(), what)); }
  Engine::World world;
  FakeVelocity* speed;
  Model* model;
  std::unique_ptr<Filter> filter;
  Button button;
  std::vector<std::string> log;
  std::vector<float> progress;
};
}  // namespace

TEST(TouchSensorFilter, StandingStillFillsTheRingThenRaisesEnterAfterDelay) {
  Fixture f;
  f.filter->Enter(&f.button);
  // Standing already: OnEnter comes inside the Enter call.
  EXPECT_EQ(f.log, (std::vector<std::string>{"enter"}));
  EXPECT_EQ(f.filter->State(), States::WaitActionDelay);
  // 0.45 s falls short of the 0.5 s hold; the next 0.1 s carries it past.
  Seconds(f.world, 0.45);
  EXPECT_EQ(f.Count("after-delay"), 0);
  Seconds(f.world, 0.1);
  EXPECT_EQ(f.log, (std::vector<std::string>{"enter", "after-delay"}));
  EXPECT_EQ(f.filter->State(), States::WaitToMove);
  // An assertion that ends the test, since front() and back() below need a list that is not empty.
  ASSERT_GT(f.progress.size(), 20u);
  EXPECT_LT(f.progress.front(), 0.05f);
  EXPECT_GT(f.progress.back(), 0.95f);
  EXPECT_TRUE(std::is_sorted(f.progress.begin(), f.progress.end()));
}

TEST(TouchSensorFilter, MovingDuringTheDelayEmptiesTheRingAndTheNextStopStartsOver) {
  Fixture f;
  f.filter->Enter(&f.button);
  Seconds(f.world, 0.3);
  // Drops the values of the first 0.3 s, so the list shows what moving alone sends: a single 0,
  // not one for each of the ten frames.
  f.progress.clear();
  f.speed->speed = 2;
  Frames(f.world, 10);
  EXPECT_EQ(f.progress, (std::vector<float>{0.0f}));
  EXPECT_EQ(f.filter->State(), States::WaitStop);
  f.speed->speed = 0;
  Frames(f.world, 1);
  EXPECT_EQ(f.Count("enter"), 2);
  // Had the first 0.3 s been kept, 0.3 + 0.4 = 0.7 s would already have passed the 0.5 s hold.
  Seconds(f.world, 0.4);
  EXPECT_EQ(f.Count("after-delay"), 0);  // the delay runs whole again
  Seconds(f.world, 0.15);
  EXPECT_EQ(f.Count("after-delay"), 1);
  // Breaking off the delay is not a leave: listeners get a second enter with no exit between.
  EXPECT_EQ(f.Count("exit"), 0);
}

TEST(TouchSensorFilter, ShortMovesKeepTheTouchAndContinuousWalkingEndsIt) {
  Fixture f;
  f.filter->Enter(&f.button);
  Seconds(f.world, 0.6);
  ASSERT_EQ(f.filter->State(), States::WaitToMove);
  // Three walks of 0.2 s add up to 0.6 s, yet none ends the touch, because each stop starts the
  // walking time afresh. The unbroken 0.35 s below does end it.
  for (int i = 0; i < 3; ++i) {
    f.speed->speed = 1;
    Seconds(f.world, 0.2);
    f.speed->speed = 0;
    Frames(f.world, 2);
  }
  EXPECT_EQ(f.Count("exit"), 0);
  f.speed->speed = 1;
  Seconds(f.world, 0.35);
  EXPECT_EQ(f.Count("exit"), 1);
  // Restart pause: stopping on the same button does nothing yet, and Enter is ignored.
  EXPECT_EQ(f.filter->State(), States::WaitToMove);
  f.speed->speed = 0;
  f.filter->Enter(&f.button);
  Seconds(f.world, 0.2);
  EXPECT_EQ(f.Count("enter"), 1);
  // After the pause the actor, still on the button and standing, gets a new touch without
  // having to leave and enter again.
  Seconds(f.world, 0.2);
  EXPECT_EQ(f.Count("enter"), 2);
  EXPECT_EQ(f.filter->State(), States::WaitActionDelay);
  Seconds(f.world, 0.6);
  EXPECT_EQ(f.Count("after-delay"), 2);
  // The new touch after the pause brings no exit of its own; the one counted is from the walk.
  EXPECT_EQ(f.Count("exit"), 1);
}

TEST(TouchSensorFilter, AfterThePauseAWalkingActorStillOnTheButtonStartsOverWhenItStops) {
  Fixture f;
  f.filter->Enter(&f.button);
  Seconds(f.world, 0.6);
  f.speed->speed = 1;
  // Long enough for both the walk that ends the touch and the 0.3 s pause after it. The filter
  // then waits for a stop, and OnEnter stays at one until it comes.
  Seconds(f.world, 1.0);  // walking on through the whole pause
  EXPECT_EQ(f.Count("exit"), 1);
  EXPECT_EQ(f.filter->State(), States::WaitStop);
  EXPECT_EQ(f.Count("enter"), 1);
  f.speed->speed = 0;
  Frames(f.world, 1);
  EXPECT_EQ(f.Count("enter"), 2);
  // Leaving the button ends it as before.
  f.filter->Exit(&f.button);
  // This exit closes the second touch; the first was closed by walking.
  EXPECT_EQ(f.Count("exit"), 2);
  EXPECT_EQ(f.filter->State(), States::ReadyToStart);
  Seconds(f.world, 1.0);
  EXPECT_EQ(f.Count("enter"), 2);
}

TEST(TouchSensorFilter, LeavingWhileWaitingForTheStopRaisesExitWithoutEnter) {
  Fixture f;
  // Set before Enter, so the filter waits for a stop and OnEnter is not raised. Listeners to
  // OnExit must therefore cope with an exit that had no enter.
  f.speed->speed = 3;
  f.filter->Enter(&f.button);
  Frames(f.world, 5);
  EXPECT_EQ(f.filter->State(), States::WaitStop);
  f.filter->Exit(&f.button);
  EXPECT_EQ(f.log, (std::vector<std::string>{"exit"}));
  EXPECT_EQ(f.filter->State(), States::ReadyToStart);
  // Standing still would raise OnEnter if the filter were still waiting on the button.
  f.speed->speed = 0;
  Frames(f.world, 5);
  EXPECT_EQ(f.log, (std::vector<std::string>{"exit"}));  // the routine is gone
}

TEST(TouchSensorFilter, LeavingDuringTheRestartPauseRaisesExitASecondTime) {
  Fixture f;
  f.filter->Enter(&f.button);
  Seconds(f.world, 0.6);
  f.speed->speed = 1;
  Seconds(f.world, 0.35);
  ASSERT_EQ(f.Count("exit"), 1);
  f.filter->Exit(&f.button);
  // One enter, two exits: the first from walking, the second from leaving the button. Work done in
  // OnExit has to bear being repeated.
  EXPECT_EQ(f.Count("exit"), 2);
  EXPECT_EQ(f.filter->State(), States::ReadyToStart);
  f.speed->speed = 0;
  f.filter->Enter(&f.button);  // no pause left to wait for
  EXPECT_EQ(f.Count("enter"), 2);
}

TEST(TouchSensorFilter, EnterWhileBusyIsIgnoredAndEnterForceStartsOverWithoutExit) {
  Fixture f;
  Button other;
  f.filter->Enter(&f.button);
  f.filter->Enter(&other);
  EXPECT_EQ(f.filter->Data(), &f.button);
  EXPECT_EQ(f.Count("enter"), 1);
  f.speed->speed = 1;
  // Replaces the button at once, and listeners hear no exit for the old one. As the actor is
  // moving, the new touch begins in WaitStop.
  f.filter->EnterForce(&other);
  EXPECT_EQ(f.filter->Data(), &other);
  EXPECT_EQ(f.filter->State(), States::WaitStop);
  EXPECT_EQ(f.Count("exit"), 0);
}

TEST(TouchSensorFilter, ExitOnAnIdleFilterStillReportsTheLastButton) {
  Fixture f;
  f.filter->Enter(&f.button);
  f.filter->Exit(&f.button);
  // The filter is already in ReadyToStart, but it still remembers the button and raises OnExit for
  // it again.
  f.filter->Exit(nullptr);
  EXPECT_EQ(f.Count("exit"), 2);
}

TEST(TouchSensorFilter, StoppedHostStopsTheFilterQuietly) {
  Fixture f;
  f.filter->Enter(&f.button);
  f.model->SetEnabled(false);
  // Twice the 0.5 s hold, so a delay still running would have finished.
  Seconds(f.world, 1);
  EXPECT_EQ(f.Count("after-delay"), 0);
}

TEST(TouchSensorFilter, AButtonHiddenUnderTheActorFreesTheFilterForTheNextButtonAfterThePause) {
  // A component rather than a plain Button, because the test needs a game object to hide.
  struct Pad : Engine::Component {};
  Fixture f;
  // A second filter on the same model; the fixture's own is never entered in this test.
  TouchSensorFilter<Pad> filter(f.model);
  std::vector<Pad*> paid;
  filter.OnEnterAfterDelay.Add([&](Pad* p) { paid.push_back(p); });
  Pad* first = Engine::GameObject::Create("First")->AddComponent<Pad>();
  Pad* second = Engine::GameObject::Create("Second")->AddComponent<Pad>();
  filter.Enter(first);
  Seconds(f.world, 0.6);
  ASSERT_EQ(paid, (std::vector<Pad*>{first}));
  first->GetGameObject()->SetActive(false);  // paid off: it hides, and no exit comes
  f.speed->speed = 1;
  Seconds(f.world, 1.0);  // the worker walks away through the pause
  // A button still showing would leave the filter in WaitStop here. A hidden one is let go, so the
  // plain Enter below is accepted without any Exit.
  EXPECT_EQ(filter.State(), TouchSensorFilter<Pad>::States::ReadyToStart);
  f.speed->speed = 0;
  Seconds(f.world, 1.0);  // standing again touches nothing hidden
  EXPECT_EQ(paid.size(), 1u);
  filter.Enter(second);
  Seconds(f.world, 0.6);
  EXPECT_EQ(paid, (std::vector<Pad*>{first, second}));
}
