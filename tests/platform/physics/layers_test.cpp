#include "physics_test_util.h"

using namespace PhysicsTest;

TEST_F(PhysicsFixture, IgnoredLayerPairGivesNoTriggerEventsUntilAllowedAgain) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true, 3);
  zone->AddComponent<Recorder>("zone");
  Ball("ghost", {0, 0, 0}, 0.5f, false, 4);
  Ball("worker", {0.2f, 0, 0}, 0.5f, false, 5);
  Physics::IgnoreLayerCollision(3, 4);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
  Frames(2);
  EXPECT_EQ(Log(), (Strings{"zone+worker"}));
  Physics::IgnoreLayerCollision(4, 3, false);  // both orders name the same pair
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"zone+worker", "zone+ghost"}));
}

TEST_F(PhysicsFixture, LayerChangedOnAnObjectIsHonouredAtTheNextStep) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true, 1);
  zone->AddComponent<Recorder>("zone");
  GameObject* actor = Ball("actor", {0, 0, 0}, 0.5f, false, 2);
  Physics::IgnoreLayerCollision(1, 7);
  Frames(1);
  actor->SetLayer(7);
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"zone+actor", "zone-actor"}));
}

TEST_F(PhysicsFixture, BodyOnAnIgnoredLayerFallsThroughTheFloor) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10}, false, 0);
  GameObject* a = Box("a", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, false, 0);
  GameObject* b = Box("b", {2, 1, 0}, {0.5f, 0.5f, 0.5f}, false, 6);
  a->AddComponent<Rigidbody>();
  b->AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(0, 6);
  Frames(90);
  EXPECT_NEAR(a->GetTransform().Position().y, 0.25f, 0.03f);
  EXPECT_LT(b->GetTransform().Position().y, -5.0f);
}

TEST_F(PhysicsFixture, BadLayerNumbersChangeNothing) {
  Physics::IgnoreLayerCollision(-1, 3);
  Physics::IgnoreLayerCollision(3, 32);
  for (int i = 0; i < 32; ++i) EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, i));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(40, 3));
}
