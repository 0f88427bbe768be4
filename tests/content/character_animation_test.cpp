// The characters' controllers playing on the real figures: legs that step against each other at
// the pace of the speed, arms held up to the load, seated poses for the clients, and the carry
// points left where the stack and the money land.
#include "content/character_animations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/models/models.h"
#include "content/worker_prefab.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// Where a hanging limb points, in the model's space (the model stands at the origin unturned).
glm::vec3 Pointing(Engine::Transform* limb) { return limb->Rotation() * glm::vec3(0, -1, 0); }

struct Figure {
  explicit Figure(Engine::GameObject* model, std::shared_ptr<const Engine::AnimatorController> controller,
                  Engine::GameObject* animated = nullptr)
      : root(model) {
    Engine::Transform& t = model->GetTransform();
    leftLeg = t.Find("LeftLeg");
    rightLeg = t.Find("RightLeg");
    leftArm = t.Find("Body/LeftArm");
    rightArm = t.Find("Body/RightArm");
    body = t.Find("Body");
    animator = (animated ? animated : model)->AddComponent<Engine::Animator>();
    animator->SetController(std::move(controller));
  }
  void Step(double seconds, const std::function<void()>& eachFrame = {}) {
    const double end = world.TimeSinceStart() + seconds - 0.5 * kFrame;
    while (world.TimeSinceStart() < end) {
      world.Step(kFrame);
      if (eachFrame) eachFrame();
    }
  }
  Engine::World& world = Engine::World::Current();
  Engine::GameObject* root;
  Engine::Transform *leftLeg, *rightLeg, *leftArm, *rightArm, *body;
  Engine::Animator* animator;
};

}  // namespace

TEST(CharacterAnimation, FiguresHaveTheirLimbsAndKeepTheCarryPointsInPlace) {
  Engine::World world;
  for (Engine::GameObject* m : {Content::Models::Worker(nullptr), Content::Models::Helper(nullptr),
                                Content::Models::Client(nullptr, 2)}) {
    Engine::Transform& t = m->GetTransform();
    for (const char* part : {"LeftLeg", "RightLeg", "Body", "Body/Head", "Body/LeftArm", "Body/RightArm"})
      EXPECT_NE(t.Find(part), nullptr) << m->Name() << " " << part;
    if (m->Name() == "Client") continue;
    // The loader stacks on StackBase and the money flies to TakePoint: both stay direct children
    // where they were before the figure had joints.
    ASSERT_NE(t.Find("StackBase"), nullptr);
    ASSERT_NE(t.Find("TakePoint"), nullptr);
    EXPECT_LT(glm::distance(t.Find("StackBase")->Position(), glm::vec3(0, 0.62f, -0.42f)), 1e-5f);
    EXPECT_LT(glm::distance(t.Find("TakePoint")->Position(), glm::vec3(0, 0.8f, 0.55f)), 1e-5f);
  }
  // The worker's right is +x (the camera's right when it looks over the worker's shoulder), and
  // the limbs hang straight down from their pivots at rest.
  Engine::Transform& w = world.Find("Worker")->GetTransform();
  EXPECT_GT(w.Find("RightLeg")->Position().x, 0.1f);
  EXPECT_LT(w.Find("LeftLeg")->Position().x, -0.1f);
  EXPECT_GT(w.Find("Body/RightArm")->Position().y, 1.0f);  // at the shoulder, not the hand
  EXPECT_LT(w.Find("RightLeg")->GetChild(0)->Position().y, w.Find("RightLeg")->Position().y);
}

TEST(CharacterAnimation, WalkingSwingsTheLegsAgainstEachOtherAtThePaceOfTheSpeed) {
  Engine::World world;
  Figure f(Content::Models::Worker(nullptr), Content::WorkerAnimatorController());
  Engine::Transform* stack = f.root->GetTransform().Find("StackBase");
  const glm::vec3 stackRest = stack->Position();
  f.animator->SetFloat("SpeedRatio", 1.0f);
  f.Step(0.25);  // past the cross-fade from Idle
  ASSERT_EQ(f.animator->CurrentStateName(), "Walk");
  float rightMax = -1, rightMin = 1, stackLow = 1e9f, stackHigh = -1e9f;
  int opposed = 0, swinging = 0;
  f.Step(1.0, [&] {
    const float r = Pointing(f.rightLeg).z, l = Pointing(f.leftLeg).z;  // forward reach of each foot
    rightMax = std::max(rightMax, r);
    rightMin = std::min(rightMin, r);
    if (std::abs(r) > 0.1f) {
      ++swinging;
      if ((r > 0) != (l > 0)) ++opposed;
    }
    const glm::vec3 s = stack->Position();
    stackLow = std::min(stackLow, s.y);
    stackHigh = std::max(stackHigh, s.y);
    EXPECT_LT(glm::distance(glm::vec2(s.x, s.z), glm::vec2(stackRest.x, stackRest.z)), 1e-4f);
  });
  EXPECT_GT(rightMax, 0.5f);  // well forward (about 40 degrees)
  EXPECT_LT(rightMin, -0.5f);  // and well back
  EXPECT_GT(swinging, 30);
  EXPECT_EQ(opposed, swinging);
  // The stack rides a small bob with the body, never more.
  EXPECT_GT(stackHigh - stackLow, 0.005f);
  EXPECT_LT(stackRest.y - stackLow, 0.05f);
  EXPECT_LT(stackHigh - stackRest.y, 0.05f);

  // At the worker's top speed the player sends 0.5: one cycle per kWorkerStepCycle seconds there,
  // half as many at half that ratio.
  f.animator->SetFloat("SpeedRatio", Content::kWorkerFullSpeedRatio);
  float before = f.animator->NormalizedTime();
  f.Step(1.0);
  EXPECT_NEAR(f.animator->NormalizedTime() - before, 1.0f / Content::kWorkerStepCycle, 0.05f);
  f.animator->SetFloat("SpeedRatio", Content::kWorkerFullSpeedRatio / 2);
  before = f.animator->NormalizedTime();
  f.Step(1.0);
  EXPECT_NEAR(f.animator->NormalizedTime() - before, 0.5f / Content::kWorkerStepCycle, 0.05f);

  // Standing still: back to idle, legs straight under the hips, the body at its breathing height.
  f.animator->SetFloat("SpeedRatio", 0.0f);
  f.Step(0.5);
  EXPECT_EQ(f.animator->CurrentStateName(), "Idle");
  EXPECT_FALSE(f.animator->IsInTransition());
  EXPECT_LT(Pointing(f.rightLeg).y, -0.999f);
  EXPECT_LT(Pointing(f.leftLeg).y, -0.999f);
  EXPECT_NEAR(f.body->LocalPosition().y, 0.5f, 0.02f);
}

TEST(CharacterAnimation, AStandingWorkerBreathesAndLooksAroundAndStillWalksWhenMoving) {
  // On the player object, as the level has it; loaded and empty-handed.
  for (bool loaded : {false, true}) {
    Engine::World world;
    Engine::GameObject* player = Engine::GameObject::Create("Player");
    Content::BuildWorker(player);
    auto* animator = player->GetComponent<Engine::Animator>();
    Engine::Transform* head = player->GetTransform().Find("Worker/Body/Head");
    Engine::Transform* body = player->GetTransform().Find("Worker/Body");
    Engine::Transform* leg = player->GetTransform().Find("Worker/RightLeg");
    ASSERT_TRUE(animator && head && body && leg);
    animator->SetBool("Loaded", loaded);
    for (int i = 0; i < 30; ++i) world.Step(kFrame);
    ASSERT_EQ(animator->CurrentStateName(), loaded ? "CarryIdle" : "Idle");

    // Over a few seconds of standing the head turns to both sides and the body rises and falls.
    float lookRight = 0, lookLeft = 0, low = 1e9f, high = -1e9f;
    for (int i = 0; i < 7 * 60; ++i) {
      world.Step(kFrame);
      const glm::vec3 gaze = head->Rotation() * glm::vec3(0, 0, 1);  // the figure faces +z
      const float yaw = glm::degrees(std::atan2(gaze.x, gaze.z));
      lookRight = std::max(lookRight, yaw);
      lookLeft = std::min(lookLeft, yaw);
      low = std::min(low, body->Position().y);
      high = std::max(high, body->Position().y);
      EXPECT_LT(Pointing(leg).y, -0.999f);  // the feet stay planted
    }
    EXPECT_GT(lookRight, 15.0f) << "loaded " << loaded;
    EXPECT_LT(lookLeft, -15.0f) << "loaded " << loaded;
    EXPECT_GT(high - low, 0.015f) << "loaded " << loaded;
    EXPECT_LT(high - low, 0.05f) << "loaded " << loaded;

    // Moving again: the walk takes over and the legs swing.
    animator->SetFloat("SpeedRatio", Content::kWorkerFullSpeedRatio);
    float reach = 0;
    for (int i = 0; i < 60; ++i) {
      world.Step(kFrame);
      reach = std::max(reach, Pointing(leg).z);
    }
    EXPECT_EQ(animator->CurrentStateName(), loaded ? "CarryWalk" : "Walk");
    EXPECT_GT(reach, 0.5f);
  }
}

TEST(CharacterAnimation, CarryingHoldsTheArmsUpToTheStackWhileTheLegsKeepWalking) {
  Engine::World world;
  Figure f(Content::Models::Worker(nullptr), Content::WorkerAnimatorController());
  f.Step(0.5);
  EXPECT_LT(Pointing(f.rightArm).y, -0.9f);  // hanging at rest
  f.animator->SetBool("Loaded", true);
  f.Step(0.3);
  EXPECT_EQ(f.animator->CurrentStateName(), "CarryIdle");
  for (Engine::Transform* arm : {f.rightArm, f.leftArm}) {
    const glm::vec3 d = Pointing(arm);
    EXPECT_GT(d.y, 0.6f);   // hands up beside the head
    EXPECT_LT(d.z, -0.1f);  // reaching back to the load
  }
  EXPECT_GT(Pointing(f.rightArm).x, 0.1f);  // each on its own side of the head
  EXPECT_LT(Pointing(f.leftArm).x, -0.1f);

  f.animator->SetFloat("SpeedRatio", 1.0f);
  f.Step(0.3);
  ASSERT_EQ(f.animator->CurrentStateName(), "CarryWalk");
  float rightMax = -1, lowestHand = 1;
  f.Step(1.0, [&] {
    rightMax = std::max(rightMax, Pointing(f.rightLeg).z);
    lowestHand = std::min({lowestHand, Pointing(f.rightArm).y, Pointing(f.leftArm).y});
  });
  EXPECT_GT(rightMax, 0.5f);
  EXPECT_GT(lowestHand, 0.6f);  // the arms stay up through every step

  // Unloaded while walking: the arms swing again once the cycle comes round.
  f.animator->SetBool("Loaded", false);
  f.Step(0.8);
  EXPECT_EQ(f.animator->CurrentStateName(), "Walk");
  EXPECT_LT(Pointing(f.rightArm).y, -0.6f);
}

TEST(CharacterAnimation, ThePlayersWorkerWalksWithTheControllerOnThePlayerObject) {
  // The prefab puts the animator on the player and the model under it as "Worker".
  Engine::World world;
  Engine::GameObject* player = Engine::GameObject::Create("Player");
  Content::BuildWorker(player);
  auto* animator = player->GetComponent<Engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->Controller(), Content::WorkerAnimatorController().get());
  Engine::Transform* leg = player->GetTransform().Find("Worker/RightLeg");
  ASSERT_NE(leg, nullptr);
  animator->SetFloat("SpeedRatio", Content::kWorkerFullSpeedRatio);
  float reach = 0;
  for (int i = 0; i < 60; ++i) {
    world.Step(kFrame);
    reach = std::max(reach, Pointing(leg).z);
  }
  EXPECT_GT(reach, 0.5f);
}

TEST(CharacterAnimation, AClientHopsOnAndRidesSeatedWithLegsAndHandsForward) {
  Engine::World world;
  Figure cyclist(Content::Models::Client(nullptr, 0), Content::ClientAnimatorController());
  Figure driver(Content::Models::Client(nullptr, 1), Content::ClientAnimatorController());
  driver.root->GetTransform().SetPosition({3, 0, 0});
  for (Figure* f : {&cyclist, &driver}) f->animator->SetFloat("SpeedRatio", 1.0f);
  cyclist.Step(0.5);
  EXPECT_EQ(cyclist.animator->CurrentStateName(), "Walk");

  // Boarding: the hop, then the seat once the jump has landed.
  for (Figure* f : {&cyclist, &driver}) f->animator->SetTrigger("Jumping");
  cyclist.Step(0.1);
  EXPECT_EQ(cyclist.animator->CurrentStateName(), "Jump");
  EXPECT_EQ(driver.animator->CurrentStateName(), "Jump");
  cyclist.Step(0.2);
  cyclist.animator->SetBool("RideBicycle", true);
  driver.animator->SetBool("DriveMotorcycle", true);
  cyclist.Step(1.0);
  EXPECT_EQ(cyclist.animator->CurrentStateName(), "RideBicycle");
  EXPECT_EQ(driver.animator->CurrentStateName(), "DriveMotorcycle");

  // Seated: thighs forward, hands forward to the bar; the cyclist pedals, one leg against the other.
  float pedalGap = 0;
  cyclist.Step(1.0, [&] {
    for (Figure* f : {&cyclist, &driver}) {
      for (Engine::Transform* leg : {f->leftLeg, f->rightLeg}) EXPECT_GT(Pointing(leg).z, 0.5f);
      for (Engine::Transform* arm : {f->leftArm, f->rightArm}) EXPECT_GT(Pointing(arm).z, 0.7f);
    }
    pedalGap = std::max(pedalGap, std::abs(Pointing(cyclist.rightLeg).y - Pointing(cyclist.leftLeg).y));
  });
  EXPECT_GT(pedalGap, 0.3f);
  // On the motorcycle the knees go out to either side of the tank.
  EXPECT_GT(Pointing(driver.rightLeg).x, 0.15f);
  EXPECT_LT(Pointing(driver.leftLeg).x, -0.15f);
  // The ride holds while the client is carried along, whatever its walking speed said.
  cyclist.animator->SetFloat("SpeedRatio", 0.0f);
  cyclist.Step(0.5);
  EXPECT_EQ(cyclist.animator->CurrentStateName(), "RideBicycle");
}
