#include <cmath>

#include "physics_test_util.h"

using namespace PhysicsTest;

TEST_F(PhysicsFixture, ThrownBodyLandsAndComesToRestOnTheFloor) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* item = Box("item", {0, 1.5f, 0}, {0.4f, 0.4f, 0.4f});
  auto* body = item->AddComponent<Rigidbody>();
  body->SetMass(1);
  body->SetMaxAngularVelocity(6);
  body->AddForce({1.5f, 3, 0.5f}, ForceMode::VelocityChange);
  body->AddTorque({60, 40, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(glm::length(body->AngularVelocity()), 6.0f, 1e-4f);  // capped at once
  EXPECT_NEAR(body->Velocity().y, 3.0f, 1e-5f);

  float peak = 0, maxSpin = 0;
  for (int i = 0; i < 600 && !body->IsSleeping(); ++i) {
    Frames(1);
    peak = std::max(peak, item->GetTransform().Position().y);
    maxSpin = std::max(maxSpin, glm::length(body->AngularVelocity()));
  }
  EXPECT_GT(peak, 1.9f);  // flew up first
  EXPECT_LE(maxSpin, 6.0f + 1e-3f);
  EXPECT_TRUE(body->IsSleeping());
  const glm::vec3 p = item->GetTransform().Position();
  EXPECT_GT(p.x, 0.5f);  // moved sideways
  // At rest on one face: its lowest point touches the floor top, within the contact slop.
  const Bounds b = item->GetComponent<Collider>()->WorldBounds();
  EXPECT_NEAR(b.min.y, 0.0f, 0.03f);
  EXPECT_LT(glm::length(body->Velocity()), 0.05f);
}

TEST_F(PhysicsFixture, ResultsDoNotDependOnTheFrameRate) {
  auto run = [](double dt, int frames) {
    World w;
    GameObject* floor = GameObject::Create("floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(20, 1, 20));
    GameObject* item = GameObject::Create("item");
    item->GetTransform().SetPosition({0, 3, 0});
    item->AddComponent<SphereCollider>(0.3f);
    item->AddComponent<Rigidbody>()->AddForce({2, 1, 0}, ForceMode::VelocityChange);
    for (int i = 0; i < frames; ++i) w.Step(dt);
    return item->GetTransform().Position();
  };
  const glm::vec3 at60 = run(1.0 / 60, 60);
  EXPECT_EQ(at60, run(1.0 / 30, 30));
  EXPECT_EQ(at60, run(1.0 / 120, 120));
}

TEST_F(PhysicsFixture, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    ForceMode mode;
    float mass;
    glm::vec3 push;
    glm::vec3 expected;  ///< velocity after one fixed step, gravity off
  };
  const float dt = PhysicsWorld::kFixedStep;
  const Case cases[] = {
      {ForceMode::VelocityChange, 4, {2, 0, 0}, {2, 0, 0}},
      {ForceMode::Impulse, 4, {2, 0, 0}, {0.5f, 0, 0}},
      {ForceMode::Acceleration, 4, {60, 0, 0}, {60 * dt, 0, 0}},
      {ForceMode::Force, 4, {60, 0, 0}, {15 * dt, 0, 0}},
  };
  for (const Case& c : cases) {
    GameObject* go = Ball("b", {0, 10, 0}, 0.5f);
    auto* body = go->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(0);
    body->SetMass(c.mass);
    body->AddForce(c.push, c.mode);
    physics.StepOnce();
    EXPECT_NEAR(body->Velocity().x, c.expected.x, 1e-4f) << static_cast<int>(c.mode);
    physics.StepOnce();  // a force lasts one step only
    EXPECT_NEAR(body->Velocity().x, c.expected.x, 1e-4f) << static_cast<int>(c.mode);
    GameObject::Destroy(go);
    Frames(1);
  }
}

TEST_F(PhysicsFixture, KinematicBodyFollowsCodeAndPushesDynamicOnes) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 3});
  auto* kin = pusher->AddComponent<Rigidbody>();
  kin->SetKinematic(true);
  kin->AddForce({100, 0, 0}, ForceMode::VelocityChange);  // ignored
  GameObject* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  Frames(30);
  for (int i = 0; i < 60; ++i) {
    pusher->GetTransform().SetPosition(pusher->GetTransform().Position() + glm::vec3(0.05f, 0, 0));
    Frames(1);
  }
  EXPECT_NEAR(pusher->GetTransform().Position().x, 1.0f, 1e-4f);  // exactly where code put it
  EXPECT_GT(crate->GetTransform().Position().x, 1.4f);            // shoved ahead of it
}

TEST_F(PhysicsFixture, SettingTheTransformOfABodyTeleportsIt) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* item = Box("item", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  auto* body = item->AddComponent<Rigidbody>();
  Frames(200);
  ASSERT_TRUE(body->IsSleeping());
  item->GetTransform().SetPosition({5, 3, 0});
  Frames(1);
  EXPECT_NEAR(item->GetTransform().Position().x, 5.0f, 1e-4f);
  EXPECT_LT(item->GetTransform().Position().y, 3.0f);  // falling from there
  EXPECT_FALSE(body->IsSleeping());
  Frames(120);
  EXPECT_NEAR(item->GetTransform().Position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsFixture, RemovingTheBodyLeavesAStaticColliderWhereItWas) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* item = Box("item", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
  auto* body = item->AddComponent<Rigidbody>();
  Frames(10);
  GameObject::Destroy(body);
  Frames(1);  // the body goes at the end of this frame
  const float y = item->GetTransform().Position().y;
  Frames(30);
  EXPECT_EQ(item->GetTransform().Position().y, y);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.collider, item->GetComponent<Collider>());
}

TEST_F(PhysicsFixture, ValuesSetWhileDisabledApplyWhenEnabled) {
  GameObject* go = Ball("b", {0, 0, 0}, 0.5f);
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetEnabled(false);
  body->SetVelocity({1, 0, 0});
  body->SetMass(-3);  // bad mass: kept positive
  EXPECT_GT(body->Mass(), 0.0f);
  body->SetEnabled(true);
  Frames(60);
  EXPECT_NEAR(go->GetTransform().Position().x, 1.0f, 0.02f);
}

TEST_F(PhysicsFixture, ScaleTweenToNothingKeepsTheBodyValid) {
  Box("floor", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* item = Box("item", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
  item->AddComponent<Rigidbody>();
  for (int i = 0; i <= 30; ++i) {
    item->GetTransform().SetLocalScale(glm::vec3(1.0f - i / 30.0f));
    Frames(1);
  }
  const glm::vec3 p = item->GetTransform().Position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}
