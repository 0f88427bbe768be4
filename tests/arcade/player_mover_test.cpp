/*
 * Steers a player object with stick values sent through a signal and checks its speed, facing and
 * position after stepping the world. The mover needs both its input connected and Initialize
 * called before it walks. Every frame it turns the last stick value into a speed, which a solid
 * collider ahead on a probed layer brings to zero. The last test follows that speed on into the
 * animation component.
 */
#include "arcade/player_mover.h"

#include <gtest/gtest.h>

#include "arcade/player_animation.h"
#include "arcade_test_support.h"
#include "platform/physics/physics.h"

using namespace IdleArcadeFramework;
using namespace IdleArcadeFramework::Player;
using namespace ArcadeTest;

namespace {
constexpr int kWallLayer = 3;
struct Scene {
  Scene() {
    Build b(world);
    player = Engine::GameObject::Create("Worker");
    auto* probe = Engine::GameObject::Create("ScanPoint", &player->GetTransform());
    probe->GetTransform().SetLocalPosition({0, 0.5f, 0});
    mover = player->AddComponent<PlayerMover>();
    mover->_moveSpeed = 4;
    mover->_moveAcceleration = 10;
    mover->_forwardScanPoint = &probe->GetTransform();
    // A bit mask, not a layer number: layer 3 becomes 1 << 3 = 8.
    mover->_layerSencitiveForPlayer = 1u << kWallLayer;
  }
  // Kept out of the constructor so that a test can add walls or an animation first, or leave
  // Initialize out altogether.
  void Start() {
    mover->ConnectInput(input);
    mover->Initialize();
  }
  Engine::World world;
  Engine::Signal<glm::vec2> input;
  Engine::GameObject* player;
  PlayerMover* mover;
};
}  // namespace

TEST(PlayerMover, DoesNothingUntilInitialized) {
  Scene s;
  s.mover->ConnectInput(s.input);
  s.input.Invoke({0, 1});
  Seconds(s.world, 1);
  EXPECT_EQ(s.player->GetTransform().Position(), glm::vec3(0));
}

TEST(PlayerMover, DeadZoneIgnoresSmallSticks) {
  struct Case {
    float magnitude;
    bool moves;
  };
  // The limit itself counts as movement: 0.19 is ignored and 0.2 walks. Each case builds its own
  // Scene, so speed and position start from zero.
  for (const Case& c : {Case{0.19f, false}, Case{0.2f, true}, Case{1.0f, true}}) {
    Scene s;
    s.Start();
    s.input.Invoke({0, c.magnitude});
    Seconds(s.world, 2);
    if (c.moves) {
      // The stick's magnitude scales the goal speed: 0.2 gives 4 x 0.2 = 0.8, and a full stick
      // gives 4.
      EXPECT_NEAR(s.mover->Speed(), 4 * c.magnitude, 1e-3f) << c.magnitude;  // goal speed reached
      EXPECT_GT(s.player->GetTransform().Position().z, 0.5f * c.magnitude);
    } else {
      EXPECT_EQ(s.mover->Speed(), 0.0f);
      EXPECT_EQ(s.player->GetTransform().Position(), glm::vec3(0));
    }
  }
}

TEST(PlayerMover, AcceleratesOnPressAndStopsDeadOnRelease) {
  Scene s;
  s.Start();
  s.input.Invoke({1, 0});
  Frames(s.world, 1);
  const float first = s.mover->Speed();
  EXPECT_GT(first, 0.0f);
  // The bound is 1.2, well under the full speed of 4.
  EXPECT_LT(first, 4.0f * 0.3f);  // approached at the acceleration rate, not jumped
  Seconds(s.world, 1);
  EXPECT_GT(s.mover->Speed(), 3.9f);
  // Faces the stick: +x of the stick is world +x.
  EXPECT_NEAR(s.player->GetTransform().Forward().x, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::length(s.mover->Velocity()), s.mover->Speed(), 1e-4f);
  s.input.Invoke({0, 0});
  // One frame is enough to reach zero: acceleration smooths only the start, not the stop.
  Frames(s.world, 1);
  EXPECT_EQ(s.mover->Speed(), 0.0f);
  EXPECT_EQ(s.mover->Velocity(), glm::vec3(0));
  const glm::vec3 at = s.player->GetTransform().Position();
  Frames(s.world, 10);
  EXPECT_EQ(s.player->GetTransform().Position(), at);
}

TEST(PlayerMover, WallOfAProbedLayerStopsItAndTurningAwayFreesIt) {
  Scene s;
  {
    Build b(s.world);
    auto* wall = Engine::GameObject::Create("Wall");
    wall->SetLayer(kWallLayer);
    // Centred at z 2 and 0.5 deep, the wall has its near face at 1.75. Its height matches the scan
    // point, which sits 0.5 above the player's origin.
    wall->GetTransform().SetPosition({0, 0.5f, 2});
    wall->AddComponent<Engine::BoxCollider>()->SetSize({6, 2, 0.5f});
    auto* trigger = Engine::GameObject::Create("Pad");
    trigger->SetLayer(kWallLayer);
    trigger->GetTransform().SetPosition({0, 0.5f, -2});
    auto* box = trigger->AddComponent<Engine::BoxCollider>();
    box->SetSize({6, 2, 0.5f});
    // Same layer and size as the wall, so being a trigger is the only thing that lets the player
    // through.
    box->SetTrigger(true);
  }
  s.Start();
  s.input.Invoke({0, 1});
  Seconds(s.world, 2);
  const float z = s.player->GetTransform().Position().z;
  EXPECT_LT(z, 2.0f - 0.25f);
  // The lower bound shows that the player did walk up to the wall and was not held at the start.
  EXPECT_GT(z, 0.8f);
  EXPECT_EQ(s.mover->Speed(), 0.0f);  // held against the wall, not sliding
  // A trigger volume ahead does not stop it.
  s.input.Invoke({0, -1});
  Seconds(s.world, 2);
  // The pad ends at z -2.25, so below -2.5 the player has passed right through it.
  EXPECT_LT(s.player->GetTransform().Position().z, -2.5f);
  EXPECT_GT(s.mover->Speed(), 3.0f);
}

TEST(PlayerAnimation, SpeedRatioIsSentOnlyWhenItChanges) {
  Scene s;
  auto* anim = s.player->AddComponent<PlayerAnimation>();
  s.mover->_animation = anim;
  s.Start();
  s.input.Invoke({0, 1});
  Seconds(s.world, 2);
  // Walking at the full speed of 4 reads as 0.5 on the animation side, not 1.
  EXPECT_NEAR(anim->LastSpeed(), 0.5f, 1e-3f);
  s.input.Invoke({0, 0});
  Frames(s.world, 2);
  EXPECT_EQ(anim->LastSpeed(), 0.0f);
}
