/*
 * Checks when a help camera goes on and off, when the caller's action runs, and that the joystick
 * is blocked while the camera shows. Show() is a routine that a component must run, so the tests
 * start it on an owner and then step the world to moments just before and after the expected
 * changes. A model remembers in IsShow that it has had its turn, and a later request skips the
 * camera and goes straight to the action.
 */
#include "factory/help_camera_model.h"

#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"

#include <gtest/gtest.h>

#include "factory_test_support.h"

using namespace FactoryTest;

namespace {
// Exists to run the routine; destroying its object in the middle of a shot cuts the routine short.
struct Owner : Engine::Component {};
}  // namespace

TEST(HelpCameraModel, ShowsOnceAfterItsDelayAndRunsTheActionWhileShowing) {
  Systems s;
  Owner* owner = Engine::GameObject::Create("Line")->AddComponent<Owner>();
  Engine::GameObject* camera = Engine::GameObject::Create("HelpCamera");
  camera->SetActive(false);
  HelpCameraModel model;
  model.Camera = camera;
  model.DelayAfterTarget = 0.5f;
  double actedAt = -1;
  owner->StartRoutine(model.Show([&] { actedAt = s.world.TimeSinceStart(); }));
  // The camera goes on at 2 s, the action runs at 4 s, and the camera goes off at 4.5 s, which is
  // 4 plus DelayAfterTarget. The looks therefore fall at 1.9, 2.1, 4.1 and 4.7 s.
  Seconds(s.world, 1.9);
  EXPECT_FALSE(camera->ActiveSelf());
  Seconds(s.world, 0.2);
  EXPECT_TRUE(camera->ActiveSelf());
  Seconds(s.world, 2.0);
  EXPECT_NEAR(actedAt, 4.0, kFrame * 1.5);
  EXPECT_TRUE(camera->ActiveSelf());  // held after the action
  Seconds(s.world, 0.6);
  EXPECT_FALSE(camera->ActiveSelf());
  EXPECT_TRUE(model.IsShow);
  // Shown already: the action runs at once and the camera stays off.
  int again = 0;
  owner->StartRoutine(model.Show([&] { ++again; }));
  // The action ran inside StartRoutine, before another frame passed.
  EXPECT_EQ(again, 1);
  Frames(s.world, 200);
  EXPECT_FALSE(camera->ActiveSelf());
}

TEST(HelpCameraModel, WithoutACameraTheActionRunsAtOnce) {
  Systems s;
  Owner* owner = Engine::GameObject::Create("Line")->AddComponent<Owner>();
  HelpCameraModel model;
  int acted = 0;
  owner->StartRoutine(model.Show([&] { ++acted; }));
  EXPECT_EQ(acted, 1);
  EXPECT_FALSE(model.IsShow);
}

TEST(Factory, ButtonCameraOfAHiddenLineRunsOnTheFactoryThenShowsTheButton) {
  Systems s;
  Engine::GameObject* root = Engine::GameObject::Create("Factory");
  AssemblyLine* line;
  Factory* factory;
  {
    Build b(s.world);
    line = Engine::GameObject::Create("Motocycle Assembly Line", &root->GetTransform())
               ->AddComponent<AssemblyLine>("Motocycle Assembly Line");
    // The entries around the line are empty, so the factory has to find the line's own entry and
    // cope with those that hold none.
    factory = root->AddComponent<Factory>(
        "Factory", std::vector<AssemblyLineActivationModel>{{}, AssemblyLineActivationModel{line}, {}});
  }
  ASSERT_FALSE(line->GetGameObject()->ActiveSelf());
  Engine::GameObject* camera = Engine::GameObject::Create("ButtonCamera");
  camera->SetActive(false);
  line->LineButtonHelpCamera().Camera = camera;
  int shown = 0;
  // The line's object is inactive and cannot run the routine itself, so the factory, which is
  // active, runs it in its place.
  factory->AssemblyLineButtonOpen(line, [&] { ++shown; });
  Seconds(s.world, 2.1);
  EXPECT_TRUE(camera->ActiveSelf());
  EXPECT_EQ(shown, 0);
  Seconds(s.world, 2.0);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(camera->ActiveSelf());
  factory->AssemblyLineButtonOpen(line, [&] { ++shown; });  // shown once per launch
  EXPECT_EQ(shown, 2);
}

TEST(HelpCameraModel, TheJoystickWaitsWhileTheCameraIsOnAndAlsoWhenTheShotIsCutShort) {
  Systems s;
  GameFramework::InputSystem input(nullptr);
  GameFramework::GameSystems::SceneServices()->Register<GameFramework::InputSystem>(&input);
  Engine::GameObject* camera = Engine::GameObject::Create("HelpCamera");
  camera->SetActive(false);
  Owner* owner = Engine::GameObject::Create("Line")->AddComponent<Owner>();
  HelpCameraModel model;
  model.Camera = camera;
  owner->StartRoutine(model.Show());
  Seconds(s.world, 1.9);
  EXPECT_FALSE(input.IsBlocked());  // the delay: the worker still walks
  Seconds(s.world, 0.2);
  EXPECT_TRUE(camera->ActiveSelf());
  EXPECT_TRUE(input.IsBlocked());
  Seconds(s.world, 2.0);
  EXPECT_FALSE(camera->ActiveSelf());
  EXPECT_FALSE(input.IsBlocked());

  // The line goes with the scene in the middle of its shot: the stick is not left held.
  HelpCameraModel second;
  second.Camera = camera;
  Owner* other = Engine::GameObject::Create("Other line")->AddComponent<Owner>();
  other->StartRoutine(second.Show());
  Seconds(s.world, 2.5);
  ASSERT_TRUE(input.IsBlocked());
  // At 2.5 s the shot is under way, as it lasts from 2 to 4 s. The routine will not reach its
  // normal end, so the block must be lifted by its being torn down.
  Engine::GameObject::Destroy(other->GetGameObject());
  Frames(s.world, 2);
  EXPECT_FALSE(input.IsBlocked());
  // The registry holds the address of a local variable, so the entry has to go before the test
  // returns.
  GameFramework::GameSystems::SceneServices()->UnRegister<GameFramework::InputSystem>();
}
