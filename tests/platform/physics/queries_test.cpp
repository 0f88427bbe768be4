#include "physics_test_util.h"

using namespace PhysicsTest;

namespace {
constexpr std::uint32_t Bit(int layer) { return 1u << layer; }
}  // namespace

class RaycastTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    wall = Box("wall", {0, 0, 5}, {4, 4, 1}, false, 2);  // near face at z = 4.5
    zone = Box("zone", {0, 0, 2}, {1, 1, 1}, true, 3);   // near face at z = 1.5
    Frames(1);
  }
  GameObject* wall = nullptr;
  GameObject* zone = nullptr;
};

TEST_F(RaycastTest, StopsAtASolidWallAndReportsATriggerItMeetsFirst) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_EQ(hit.collider, zone->GetComponent<Collider>());
  EXPECT_TRUE(hit.isTrigger);
  EXPECT_NEAR(hit.distance, 1.5f, 0.02f);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, &hit, 0xFFFFFFFFu, QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
  EXPECT_FALSE(hit.isTrigger);
  EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
  EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  // Nothing behind the wall is seen.
  Box("behind", {0, 0, 8}, {1, 1, 1}, true, 3);
  ASSERT_TRUE(Physics::Raycast({0, 0, 3}, {0, 0, 1}, 10, &hit));
  EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
}

TEST_F(RaycastTest, MaskSkipsLayersAndDistanceLimitsTheRay) {
  struct Case {
    const char* what;
    std::uint32_t mask;
    float maxDistance;
    const char* expected;  ///< name of the object hit, or nullptr
  };
  const Case cases[] = {
      {"all layers", 0xFFFFFFFFu, 10, "zone"},
      {"without the trigger's layer", ~Bit(3), 10, "wall"},
      {"only the trigger's layer", Bit(3), 10, "zone"},
      {"neither layer", ~(Bit(2) | Bit(3)), 10, nullptr},
      {"too short for the trigger", 0xFFFFFFFFu, 1.4f, nullptr},
      {"empty mask", 0, 10, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, &hit, c.mask);
    EXPECT_EQ(got, c.expected != nullptr) << c.what;
    if (got && c.expected) { EXPECT_EQ(hit.collider->GetGameObject()->Name(), c.expected) << c.what; }
    if (!got) { EXPECT_EQ(hit.collider, nullptr) << c.what; }
  }
}

TEST_F(RaycastTest, BadRaysHitNothing) {
  const float nan = std::nanf("");
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, -1));
  EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {0, 0, 1}, 10));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 7}, INFINITY));  // length of the direction does not matter
}

TEST_F(RaycastTest, SeesObjectsMovedThisFrameAfterSync) {
  zone->GetTransform().SetPosition({0, 0, 3});
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, &hit));
  EXPECT_NEAR(hit.distance, 2.5f, 0.02f);
}

TEST_F(PhysicsFixture, RayFindsTheColliderOfABodyAndOfAScaledCentredBox) {
  GameObject* parent = GameObject::Create("parent");
  parent->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* box = GameObject::Create("box", &parent->GetTransform());
  auto* col = box->AddComponent<BoxCollider>(glm::vec3(1, 1, 1));
  col->SetCenter({0, 0, 1});  // in local units: world centre at z = 2, half size 1
  GameObject* ball = Ball("ball", {5, 0, 0}, 0.5f);
  auto* body = ball->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 20, &hit));
  EXPECT_EQ(hit.collider, col);
  EXPECT_NEAR(hit.distance, 6.0f, 0.02f);
  ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 20, &hit));
  EXPECT_EQ(hit.collider, ball->GetComponent<Collider>());
  EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);

  const Bounds b = col->WorldBounds();
  EXPECT_NEAR(b.min.z, 1.0f, 1e-5f);
  EXPECT_NEAR(b.max.z, 3.0f, 1e-5f);
  EXPECT_NEAR(col->ClosestPoint({0, 0, -4}).z, 1.0f, 1e-5f);
  EXPECT_EQ(col->ClosestPoint({0.5f, 0, 2}), glm::vec3(0.5f, 0, 2));  // inside: itself
}

TEST_F(PhysicsFixture, OverlapSphereListsTouchingCollidersInEnableOrder) {
  Box("far", {10, 0, 0}, {1, 1, 1});
  Ball("b", {0.8f, 0, 0}, 0.5f, false, 1);
  Box("a", {0, 0, 0}, {1, 1, 1}, true, 2);
  auto* cap = GameObject::Create("c");
  cap->GetTransform().SetPosition({0, 0, 1.2f});
  cap->AddComponent<CapsuleCollider>(0.3f, 2.0f);
  std::vector<Collider*> out{nullptr};  // cleared first
  auto names = [&] {
    Strings n;
    for (Collider* c : out) n.push_back(NameOf(c));
    return n;
  };
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.0f, out), 3);
  EXPECT_EQ(names(), (Strings{"b", "a", "c"}));
  Physics::OverlapSphere({0, 0, 0}, 1.0f, out, 0xFFFFFFFFu, QueryTriggers::Ignore);
  EXPECT_EQ(names(), (Strings{"b", "c"}));
  Physics::OverlapSphere({0, 0, 0}, 1.0f, out, Bit(2));
  EXPECT_EQ(names(), (Strings{"a"}));
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, -1.0f, out), 0);
}

TEST(PhysicsColliderGeometry, CapsuleBoundsAndClosestPointFollowRotationAndScale) {
  World world;
  GameObject* go = GameObject::Create("cap");
  go->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));  // lying along x
  go->GetTransform().SetLocalScale({1, 2, 1});
  auto* cap = go->AddComponent<CapsuleCollider>(0.5f, 2.0f);  // world: length 4, radius 0.5
  const Bounds b = cap->WorldBounds();
  EXPECT_NEAR(b.min.x, -2.0f, 1e-4f);
  EXPECT_NEAR(b.max.x, 2.0f, 1e-4f);
  EXPECT_NEAR(b.max.y, 0.5f, 1e-4f);
  const glm::vec3 p = cap->ClosestPoint({5, 0, 0});
  EXPECT_NEAR(p.x, 2.0f, 1e-4f);
  cap->SetRadius(std::nanf(""));  // ignored
  EXPECT_EQ(cap->Radius(), 0.5f);
}
