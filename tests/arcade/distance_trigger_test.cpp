/*
 * Checks how a ground button learns who stands on it: a collider volume reports arrivals, while
 * the distance to the button decides departures. Each scene places a button at (5, 0, 5) with an
 * actor that counts its enters and exits. The tests call VolumeEnter by hand in place of the
 * physics, move the actor, and step the world before they look for an exit.
 */
#include "arcade/distance_trigger.h"

#include <gtest/gtest.h>

#include "arcade/ground_button.h"
#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
struct Stock {};
struct TriggerActor : Engine::Component, IGroundButtonSensitive<Stock> {
  int enters = 0, exits = 0;
  void EnterObstacle(GroundButton<Stock>*) override { ++enters; }
  void ExitObstacle(GroundButton<Stock>*) override { ++exits; }
};
struct TriggerScene {
  explicit TriggerScene(float distance = 2) {
    // The build guard lives until the constructor returns, so the radius, image and scale fields
    // set below are in place when the components awake.
    Build b(world);
    auto* go = Engine::GameObject::Create("Button");
    go->GetTransform().SetPosition({5, 0, 5});
    image = Engine::GameObject::Create("Image", &go->GetTransform());
    button = go->AddComponent<GroundButton<Stock>>();
    button->_triggerDistance = distance;
    button->_buttonImage = &image->GetTransform();
    button->_touchScaleFactor = 0.5f;
    button->_scaleDuration = 0.1f;
    actorGo = Engine::GameObject::Create("TriggerActor");
    actor = actorGo->AddComponent<TriggerActor>();
  }
  void Place(float x, float y, float z) { actorGo->GetTransform().SetPosition({x, y, z}); }
  Engine::World world;
  Engine::GameObject* image;
  GroundButton<Stock>* button;
  Engine::GameObject* actorGo;
  TriggerActor* actor;
  int volume = 0;  // stands for the actor's collider
};
}  // namespace

TEST(DistanceTrigger, SameVolumeTwiceIsOneTouchAndLeavingTheVolumeIsNoExit) {
  TriggerScene s;
  s.Place(5, 0, 5);
  s.button->VolumeEnter(s.actorGo, &s.volume);
  s.button->VolumeEnter(s.actorGo, &s.volume);
  EXPECT_EQ(s.actor->enters, 1);
  // The collider's own exit event must not count as leaving: the actor still stands at the centre,
  // so ten frames of stepping keep it as a target.
  s.button->OnTriggerExit(nullptr);
  Frames(s.world, 10);
  EXPECT_EQ(s.actor->exits, 0);
  EXPECT_EQ(s.button->TargetsCount(), 1);
}

TEST(DistanceTrigger, HorizontalDistanceAloneDecidesTheExit) {
  struct Case {
    glm::vec3 at;
    bool exits;
  };
  // Only x and z are measured, and the radius itself already counts as outside: 1.99 away stays
  // even at height 40, while exactly 2.0 leaves. The diagonal case lies sqrt(1.5 * 1.5 + 1.5 *
  // 1.5), about 2.12, away, so it leaves although neither axis reaches 2.
  const Case cases[] = {
      {{5 + 1.99f, 0, 5}, false},
      {{5 + 1.99f, 40, 5}, false},
      {{5, -3, 5 - 1.99f}, false},
      {{5 + 2.0f, 0, 5}, true},
      {{5, 40, 5 + 2.0f}, true},
      {{5 + 1.5f, 0, 5 + 1.5f}, true},
  };
  for (const Case& c : cases) {
    TriggerScene s(2);
    s.Place(5, 0, 5);
    s.button->VolumeEnter(s.actorGo, &s.volume);
    s.Place(c.at.x, c.at.y, c.at.z);
    Frames(s.world, 2);
    EXPECT_EQ(s.actor->exits, c.exits ? 1 : 0) << c.at.x << "," << c.at.y << "," << c.at.z;
    EXPECT_EQ(s.button->TargetsCount(), c.exits ? 0 : 1);
  }
}

TEST(DistanceTrigger, ObjectWithoutTheSensitiveComponentIsIgnored) {
  TriggerScene s;
  auto* other = Engine::GameObject::Create("Crate");
  s.button->VolumeEnter(other, &s.volume);
  EXPECT_EQ(s.button->TargetsCount(), 0);
}

TEST(DistanceTrigger, DisablingForgetsActorsWithoutExitUntilTheirNextEnter) {
  TriggerScene s;
  s.Place(5, 0, 5);
  s.button->VolumeEnter(s.actorGo, &s.volume);
  // Switching off drops the target silently, so the later walk to (20, 0, 20) raises no exit. The
  // enter counter runs on across the toggle and ends at 2.
  s.button->SetEnabled(false);
  s.button->SetEnabled(true);
  EXPECT_EQ(s.button->TargetsCount(), 0);
  s.Place(20, 0, 20);
  Frames(s.world, 3);
  EXPECT_EQ(s.actor->exits, 0);
  s.Place(5, 0, 5);
  s.button->VolumeEnter(s.actorGo, &s.volume);
  EXPECT_EQ(s.actor->enters, 2);
}

TEST(GroundButton, PressShrinksTheImageAndReleaseRestoresIt) {
  TriggerScene s;
  s.Place(5, 0, 5);
  s.button->VolumeEnter(s.actorGo, &s.volume);
  // Twice the 0.1 s scale duration, so the tween is over and the scale can be compared with its
  // end value.
  Seconds(s.world, 0.2);
  EXPECT_NEAR(s.image->GetTransform().LocalScale().x, 0.5f, 1e-4f);
  s.Place(9, 0, 5);
  Seconds(s.world, 0.2);
  EXPECT_NEAR(s.image->GetTransform().LocalScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(s.actor->exits, 1);
}
