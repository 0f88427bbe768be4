// Following the tutorial's arrow: chosen before every other goal while the arrow shows, at the
// arrow's place; the visit lasts until the arrow moves on or goes. The arrow is an object in a
// small scene, as the pilot finds it in the level.
#include "autopilot/arrow_goal.h"

#include <gtest/gtest.h>

#include "autopilot/goal_order.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "tutorial/tutorial.h"

namespace {

using namespace Autopilot;
using IdleArcadeFramework::GameItemsType;

struct ArrowScene {
  Engine::World world;
  Engine::GameObject* arrow = nullptr;
  ArrowScene() {
    world.BeginBuild();
    arrow = Engine::GameObject::Create("TutorialArrow");
    arrow->AddComponent<Tutorials::TargetArrowMotion>();
    arrow->GetTransform().SetPosition({3, 0, 4});
    arrow->SetActive(false);
    world.EndBuild();
    world.Step(1.0 / 60);
  }
};

TEST(ArrowGoal, TheArrowShownIsFollowedBeforeARepairAndAHiddenOneIsNot) {
  ArrowScene scene;
  ArrowGoal goal(scene.world);
  Situation s;
  s.capacity = 4;
  s.carried[static_cast<std::size_t>(KindIndex(GameItemsType::FixTools))] = 1;
  s.carriedTotal = 1;
  s.machines = {{{6, 0, 0}, true}};  // a tool carried and a machine broken: a repair applies
  PilotSettings settings;
  CargoClock cargo;
  GoalChoice c;
  EXPECT_EQ(ChooseGoal(s, settings, {nullptr, &cargo, &goal}, &c), GoalRule::RepairDelivery);
  scene.arrow->SetActive(true);
  EXPECT_EQ(ChooseGoal(s, settings, {nullptr, &cargo, &goal}, &c), GoalRule::FollowArrow);
  EXPECT_EQ(c.goal, Goal::Progress);
  EXPECT_EQ(c.target, glm::vec3(3, 0, 4));
  EXPECT_EQ(c.placeGoal, &goal);
}

TEST(ArrowGoal, AVisitLastsUntilTheArrowMovesOnOrGoesAndANewPlaceIsANewVisit) {
  ArrowScene scene;
  ArrowGoal goal(scene.world);
  scene.arrow->SetActive(true);
  glm::vec3 target{0.0f};
  ProgressPlace first, second;
  ASSERT_TRUE(goal.Choose({}, &target, &first));
  bool stepOff = true;
  EXPECT_FALSE(goal.VisitDone(&stepOff));
  EXPECT_FALSE(stepOff);
  scene.arrow->GetTransform().SetPosition({-2, 0, 4});  // on to the next place
  EXPECT_TRUE(goal.VisitDone(&stepOff));
  ASSERT_TRUE(goal.Choose({}, &target, &second));
  EXPECT_EQ(target, glm::vec3(-2, 0, 4));
  EXPECT_NE(first, second);
  EXPECT_FALSE(goal.VisitDone(&stepOff));
  scene.arrow->SetActive(false);
  EXPECT_TRUE(goal.VisitDone(&stepOff));
  EXPECT_FALSE(goal.Choose({}, &target, &second));
}

}  // namespace
