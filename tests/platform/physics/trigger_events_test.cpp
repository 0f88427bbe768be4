#include <algorithm>

#include "physics_test_util.h"

using namespace PhysicsTest;

TEST_F(PhysicsFixture, EnterAndLeaveReachEveryEnabledComponentOfBothObjects) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<Recorder>("zoneA");
  zone->AddComponent<Recorder>("zoneB")->SetEnabled(false);  // disabled: hears nothing
  zone->AddComponent<Recorder>("zoneC");
  GameObject* actor = Ball("actor", {5, 0, 0}, 0.5f);  // no rigid body on either side
  actor->AddComponent<Recorder>("actor");

  Frames(1);
  EXPECT_TRUE(Log().empty());
  actor->GetTransform().SetPosition({0.5f, 0, 0});
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"zoneA+actor", "zoneC+actor", "actor+zone"}));
  Log().clear();
  Frames(5);  // staying inside gives nothing more
  EXPECT_TRUE(Log().empty());
  actor->GetTransform().SetPosition({5, 0, 0});
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"zoneA-actor", "zoneC-actor", "actor-zone"}));
  EXPECT_EQ(physics.TriggerPairCount(), 0);
}

TEST_F(PhysicsFixture, EventsOfOneStepComeLeavesFirstThenInEnableOrder) {
  GameObject* a = Box("a", {0, 0, 0}, {2, 2, 2}, true);
  GameObject* b = Box("b", {10, 0, 0}, {2, 2, 2}, true);
  GameObject* c = Box("c", {10, 0, 2.2f}, {2, 2, 2}, true);
  for (GameObject* z : {a, b, c}) z->AddComponent<Recorder>(z->Name());
  GameObject* actor = Ball("actor", {0, 0, 0}, 0.5f);
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"a+actor"}));
  Log().clear();
  actor->GetTransform().SetPosition({10, 0, 1.1f});  // out of a, into b and c at once
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"a-actor", "b+actor", "c+actor"}));
}

TEST_F(PhysicsFixture, TriggersSeeEachOtherAndSolidsDoNot) {
  GameObject* t1 = Box("t1", {0, 0, 0}, {1, 1, 1}, true);
  GameObject* t2 = Box("t2", {0.5f, 0, 0}, {1, 1, 1}, true);
  GameObject* s1 = Box("s1", {0, 3, 0}, {1, 1, 1});
  GameObject* s2 = Box("s2", {0.5f, 3, 0}, {1, 1, 1});
  for (GameObject* o : {t1, t2, s1, s2}) o->AddComponent<Recorder>(o->Name());
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"t1+t2", "t2+t1"}));
}

TEST_F(PhysicsFixture, ShapeFullyInsideAVolumeCountsAsInside) {
  GameObject* zone = Box("zone", {0, 0, 0}, {10, 10, 10}, true);
  zone->AddComponent<Recorder>("zone");
  Ball("small", {1, 1, 1}, 0.2f);
  auto* cap = GameObject::Create("capsule");
  cap->AddComponent<CapsuleCollider>(0.3f, 1.8f);
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"zone+small", "zone+capsule"}));
}

// Every way of going away without walking out still owes the volume a leave.
struct LeaveCase {
  const char* name;
  void (*leave)(GameObject* actor, GameObject* far);
  bool immediate;  ///< the leave arrives in the call itself, not at the next step
};

class LeaveWithoutMoving : public PhysicsFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveWithoutMoving, GivesExactlyOneLeaveWithTheLeavingCollider) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* rec = zone->AddComponent<Recorder>("zone");
  GameObject* far = GameObject::Create("far");
  far->GetTransform().SetPosition({50, 0, 0});
  GameObject* actor = Ball("actor", {0, 0, 0}, 0.5f);
  Collider* actorCollider = actor->GetComponent<Collider>();
  Frames(1);
  ASSERT_EQ(Log(), (Strings{"zone+actor"}));
  Log().clear();

  GetParam().leave(actor, far);
  if (GetParam().immediate) { EXPECT_EQ(Log(), (Strings{"zone-actor"})); }
  Frames(3);
  EXPECT_EQ(Log(), (Strings{"zone-actor"}));
  EXPECT_EQ(rec->lastOther, actorCollider);
  EXPECT_EQ(physics.TriggerPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveWithoutMoving,
    ::testing::Values(
        LeaveCase{"DisableCollider", [](GameObject* a, GameObject*) { a->GetComponent<Collider>()->SetEnabled(false); },
                  true},
        LeaveCase{"DeactivateObject", [](GameObject* a, GameObject*) { a->SetActive(false); }, true},
        LeaveCase{"DeactivateParent",
                  [](GameObject* a, GameObject* far) {
                    GameObject* p = GameObject::Create("parent");
                    a->GetTransform().SetParent(&p->GetTransform(), true);
                    p->SetActive(false);
                  },
                  true},
        // Destruction happens at the end of the frame: the leave comes then, within that step.
        LeaveCase{"DestroyObject", [](GameObject* a, GameObject*) { GameObject::Destroy(a); }, false},
        LeaveCase{"DestroyCollider", [](GameObject* a, GameObject*) { GameObject::Destroy(a->GetComponent<Collider>()); },
                  false},
        LeaveCase{"ReparentAway",
                  [](GameObject* a, GameObject* far) { a->GetTransform().SetParent(&far->GetTransform(), false); },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, LeaveOnDestroyArrivesWhileTheColliderStillExists) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  auto* rec = zone->AddComponent<Recorder>("zone");
  GameObject* actor = Ball("actor", {0, 0, 0}, 0.5f);
  Frames(1);
  Collider* leaving = actor->GetComponent<Collider>();
  GameObject::Destroy(actor);
  world.Step(1.0 / 60);  // delivered from the end-of-frame destruction; the name is still readable
  EXPECT_EQ(Log(), (Strings{"zone+actor", "zone-actor"}));
  EXPECT_EQ(rec->lastOther, leaving);
}

TEST_F(PhysicsFixture, ReEnablingAColliderInsideGivesAFreshEnter) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<Recorder>("zone");
  GameObject* actor = Ball("actor", {0, 0, 0}, 0.5f);
  Frames(1);
  actor->SetActive(false);
  Frames(1);
  actor->SetActive(true);
  Frames(1);
  auto* c = actor->GetComponent<Collider>();
  c->SetEnabled(false);
  c->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"zone+actor", "zone-actor", "zone+actor", "zone-actor", "zone+actor"}));
}

TEST_F(PhysicsFixture, DisablingOnlyTheColliderTellsItsOwnObjectToo) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<Recorder>("zone");
  GameObject* actor = Ball("actor", {0, 0, 0}, 0.5f);
  actor->AddComponent<Recorder>("actor");
  Frames(1);
  Log().clear();
  zone->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(Log(), (Strings{"zone-actor", "actor-zone"}));
}

TEST_F(PhysicsFixture, KinematicTriggerMovedByCodeFindsStaticsAndSolids) {
  Box("crate", {0, 0, 0}, {1, 1, 1});
  GameObject* sensor = Box("sensor", {0, 0, -5}, {1, 1, 1}, true);
  sensor->AddComponent<Rigidbody>()->SetKinematic(true);
  sensor->AddComponent<Recorder>("sensor");
  Frames(1);
  for (int i = 0; i < 60 && Log().empty(); ++i) {
    sensor->GetTransform().SetPosition(sensor->GetTransform().Position() + glm::vec3(0, 0, 0.1f));
    Frames(1);
  }
  EXPECT_EQ(Log(), (Strings{"sensor+crate"}));
  EXPECT_NEAR(sensor->GetTransform().Position().z, -1.0f, 0.11f);  // faces meet at z = -1
}

TEST_F(PhysicsFixture, FallingBodyEntersAStaticVolumeAndItsBodyObjectHearsIt) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* zone = Box("zone", {0, 0.55f, 0}, {2, 1, 2}, true);  // just above the floor
  zone->AddComponent<Recorder>("zone");
  GameObject* item = GameObject::Create("item");
  item->GetTransform().SetPosition({0, 5, 0});
  auto* body = item->AddComponent<Rigidbody>();
  item->AddComponent<BoxCollider>(glm::vec3(0.5f));
  item->AddComponent<Recorder>("item");
  GameObject* model = GameObject::Create("model", &item->GetTransform());
  model->AddComponent<SphereCollider>(0.1f)->SetTrigger(true);  // a sensor riding on the body
  Frames(240);
  // The box, then the child sensor; the body's object hears its child's contact too.
  EXPECT_EQ(Log(), (Strings{"zone+item", "item+zone", "zone+model", "item+zone"}));
  EXPECT_NEAR(item->GetTransform().Position().y, 0.25f, 0.03f);
  EXPECT_TRUE(body->IsSleeping());
}

namespace {
class Destroyer : public Component {
 public:
  Collider* disableOnEnter = nullptr;
  void OnTriggerEnter(Collider* other) override {
    Log().push_back("destroy " + NameOf(other));
    GameObject::Destroy(other->GetGameObject());
    if (disableOnEnter) disableOnEnter->SetEnabled(false);
    disableOnEnter = nullptr;
    GameObject* spawned = GameObject::Create("spawned");
    spawned->AddComponent<SphereCollider>(0.5f);
  }
};
}  // namespace

TEST_F(PhysicsFixture, HandlersMayDestroyDisableAndCreateDuringTheCallbacks) {
  GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
  zone->AddComponent<Recorder>("zone");
  auto* destroyer = zone->AddComponent<Destroyer>();
  GameObject* actor = Ball("actor", {0, 0, 0}, 0.5f);
  actor->AddComponent<Recorder>("actor");
  GameObject* other = Box("other", {0, 0, 0}, {1, 1, 1}, true);  // inside both
  other->AddComponent<Recorder>("other");
  destroyer->disableOnEnter = other->GetComponent<Collider>();
  // zone+actor comes first: it destroys the actor and switches "other" off, so the enters
  // still pending for "other" are dropped; the destroyed actor leaves at the frame's end.
  Frames(1);
  EXPECT_EQ(Log(), (Strings{"zone+actor", "destroy actor", "zone-actor"}));
  Frames(3);  // the spawned balls keep coming and going
  int enters = 0, leaves = 0;
  for (const std::string& s : Log()) {
    if (s.rfind("zone+", 0) == 0) ++enters;
    if (s.rfind("zone-", 0) == 0) ++leaves;
  }
  EXPECT_GT(enters, 2);
  EXPECT_EQ(enters, leaves);
  other->GetComponent<Collider>()->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "zone+other"), 1);  // switched on again: a fresh enter
}
