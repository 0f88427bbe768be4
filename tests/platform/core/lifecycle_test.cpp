/*
 * Pins down when components wake, start, update and are torn down, and how the hierarchy, scene
 * loads and deferred destruction affect that. Most tests attach probes that write each hook call
 * into one global log, step a world frame by frame and compare the log, or the updates filtered
 * from it, with an exact sequence. Setup calls write to the log too, so tests clear it just before
 * the part they measure. The last test replaces hand-written sequences with a simple tree walk and
 * compares the two after random edits.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

using namespace Engine;

namespace {
// Shared by the probes of whichever world is alive, so a test that builds its own worlds must
// clear it between them.
std::vector<std::string> g_lifecycleLog;

// Writes "tag.Hook" for each lifecycle call. Later tests pick out updates by the ".Update" ending,
// so the format of these strings matters to them.
class Probe : public Component {
 public:
  explicit Probe(std::string tag) : _tag(std::move(tag)) {}
  int updates = 0;

 protected:
  void Awake() override { g_lifecycleLog.push_back(_tag + ".Awake"); }
  void OnEnable() override { g_lifecycleLog.push_back(_tag + ".OnEnable"); }
  void Start() override { g_lifecycleLog.push_back(_tag + ".Start"); }
  void Update() override {
    ++updates;
    g_lifecycleLog.push_back(_tag + ".Update");
  }
  void OnDisable() override { g_lifecycleLog.push_back(_tag + ".OnDisable"); }
  void OnDestroy() override { g_lifecycleLog.push_back(_tag + ".OnDestroy"); }

 private:
  std::string _tag;
};

class CoreTest : public ::testing::Test {
 protected:
  // Clearing happens here and not in TearDown because the world member is destroyed after
  // TearDown, and hooks run by that destruction can still write to the log.
  void SetUp() override { g_lifecycleLog.clear(); }
  World world;
};
}  // namespace

// Awake and OnEnable are already logged when AddComponent returns, while Start waits for the first
// step. The second step adds just an Update, which shows that Start runs once.
TEST_F(CoreTest, LifecycleRunsAwakeEnableThenStartBeforeFirstUpdate) {
  auto* go = GameObject::Create("a");
  go->AddComponent<Probe>("a");
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

// A step taken while the object is inactive must leave no trace, not even Awake. After activation,
// a single step is enough to reach the first Update.
TEST_F(CoreTest, AwakeWaitsUntilTheObjectIsFirstActive) {
  auto* go = GameObject::Create("a");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>("a");
  world.Step(1.0f / 60);
  EXPECT_TRUE(g_lifecycleLog.empty());
  go->SetActive(true);
  world.Step(1.0f / 60);
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  EXPECT_EQ(p->updates, 1);
}

TEST_F(CoreTest, DeactivationCascadesParentFirstAndKeepsChildSelfFlags) {
  auto* parent = GameObject::Create("p");
  auto* child = GameObject::Create("c", &parent->GetTransform());
  parent->AddComponent<Probe>("p");
  child->AddComponent<Probe>("c");
  g_lifecycleLog.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  // The child's own flag stays on although it is inactive through its parent; the two queries must
  // be able to differ.
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  g_lifecycleLog.clear();
  child->SetActive(false);  // no change visible while the parent is off
  // The child's own flag is now off, so switching the parent on enables the parent alone. The
  // child follows when its own flag is set again.
  parent->SetActive(true);
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p.OnEnable"}));
  child->SetActive(true);
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(CoreTest, DisabledComponentGetsNoUpdateButStaysCallable) {
  auto* go = GameObject::Create("a");
  auto* p = go->AddComponent<Probe>("a");
  world.Step(0.1f);
  p->SetEnabled(false);
  // A step while disabled leaves the count at 1, and the step after re-enabling brings it to 2:
  // missed frames are not made up.
  world.Step(0.1f);
  EXPECT_EQ(p->updates, 1);
  p->SetEnabled(true);
  world.Step(0.1f);
  EXPECT_EQ(p->updates, 2);
}

// Destroying the parent makes references to it, and to a component on its child, read as gone
// before any hook has run. The hooks come with the next step: both OnDisable calls first, then
// both OnDestroy calls, parent before child in each pair.
TEST_F(CoreTest, DestroyIsDeferredButReferencesReadGoneAtOnce) {
  auto* go = GameObject::Create("a");
  auto* child = GameObject::Create("b", &go->GetTransform());
  go->AddComponent<Probe>("a");
  child->AddComponent<Probe>("b");
  world.Step(0.1f);
  ObjectRef<GameObject> ref(go);
  ObjectRef<Probe> childProbe(child->GetComponent<Probe>());
  g_lifecycleLog.clear();
  GameObject::Destroy(go);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childProbe);
  EXPECT_TRUE(g_lifecycleLog.empty());
  world.Step(0.1f);
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
  std::vector<GameObject*> roots;
  world.CollectRoots(roots);
  EXPECT_TRUE(roots.empty());
}

TEST_F(CoreTest, ComponentsAddedDuringBuildAwakeAfterTheBuildSoTheyFindTheirChildren) {
  // Added to the root before the child exists, so an Awake run straight from AddComponent would
  // find nothing. It has to wait until the builder has returned, yet be done when Instantiate
  // returns.
  struct FindsChild : Component {
    bool found = false;
    void Awake() override { found = GetComponentInChildren<Probe>() != nullptr; }
  };
  Prefab prefab{"thing", [](Transform* parent) {
                  auto* root = GameObject::Create("thing", parent);
                  root->AddComponent<FindsChild>();
                  GameObject::Create("child", &root->GetTransform())->AddComponent<Probe>("c");
                  return root;
                }};
  auto* go = Instantiate(prefab);
  EXPECT_TRUE(go->GetComponent<FindsChild>()->found);
}

TEST_F(CoreTest, GetComponentFindsByInterfaceInChildrenParentsAndScene) {
  // Not a Component, so the lookups must go by the dynamic type of each component. The virtual
  // destructor makes the interface polymorphic, and comparing a result with m converts m to its
  // IMarker base.
  struct IMarker {
    virtual ~IMarker() = default;
  };
  struct Marked : Component, IMarker {};
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", &root->GetTransform());
  auto* leaf = GameObject::Create("leaf", &mid->GetTransform());
  auto* m = mid->AddComponent<Marked>();
  EXPECT_EQ(root->GetComponentInChildren<IMarker>(), m);
  EXPECT_EQ(leaf->GetComponentInParent<IMarker>(), m);
  EXPECT_EQ(leaf->GetComponent<IMarker>(), nullptr);
  EXPECT_EQ(world.FindObjectOfType<IMarker>(), m);
  mid->SetActive(false);
  // Inactive objects are skipped by default; passing true, as in the next check, includes them.
  EXPECT_EQ(root->GetComponentInChildren<IMarker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<IMarker>(true), m);
}

TEST_F(CoreTest, ReparentingKeepsOrResetsTheWorldPose) {
  auto* a = GameObject::Create("a");
  a->GetTransform().SetPosition({10, 0, 0});
  a->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto* b = GameObject::Create("b");
  b->GetTransform().SetPosition({1, 2, 3});
  // With true the world position stays at (1, 2, 3), so the local pose must absorb the new
  // parent's offset and yaw. With false, used for c below, the local pose is kept and the world
  // position changes.
  b->GetTransform().SetParent(&a->GetTransform(), true);
  glm::vec3 p = b->GetTransform().Position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  auto* c = GameObject::Create("c");
  c->GetTransform().SetLocalPosition({0, 0, 1});
  c->GetTransform().SetParent(&a->GetTransform(), false);
  p = c->GetTransform().Position();  // local (0,0,1) under a 90° yaw at x=10 → (11, 0, 0)
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  EXPECT_EQ(a->GetTransform().GetChild(0), &b->GetTransform());
  // Index 0 puts c ahead of b, which had been the first child because it was attached first.
  c->GetTransform().SetSiblingIndex(0);
  EXPECT_EQ(a->GetTransform().GetChild(0), &c->GetTransform());
}

// Probes are added in the order r2, c1, r1, so the expected order can only come from the tree: a
// root, then its children, then the next root. The first step is discarded because its log also
// holds the Start calls.
TEST_F(CoreTest, UpdateRunsInHierarchyOrder) {
  auto* r1 = GameObject::Create("r1");
  auto* r2 = GameObject::Create("r2");
  auto* c1 = GameObject::Create("c1", &r1->GetTransform());
  r2->AddComponent<Probe>("r2");
  c1->AddComponent<Probe>("c1");
  r1->AddComponent<Probe>("r1");
  world.Step(0.1f);
  g_lifecycleLog.clear();
  world.Step(0.1f);
  EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"r1.Update", "c1.Update", "r2.Update"}));
}

TEST_F(CoreTest, SceneLoadReplacesSceneObjectsAtEndOfFrameAndKeepsPersistentOnes) {
  int built = 0;
  world.RegisterScene("A", [&] {
    ++built;
    GameObject::Create("inA")->AddComponent<Probe>("inA");
  });
  world.RegisterScene("B", [&] { GameObject::Create("inB"); });
  world.LoadScene("A");  // before the first frame: at once
  EXPECT_EQ(world.ActiveSceneName(), "A");
  auto* keep = GameObject::Create("keep");
  GameObject::DontDestroyOnLoad(keep);
  world.Step(0.1f);
  world.LoadScene("B");
  // Once a frame has run, a load is only a request: the old scene stays active and its objects can
  // still be found until the next step ends.
  EXPECT_EQ(world.ActiveSceneName(), "A");
  EXPECT_NE(world.Find("inA"), nullptr);
  world.Step(0.1f);
  EXPECT_EQ(world.ActiveSceneName(), "B");
  EXPECT_EQ(world.Find("inA"), nullptr);
  EXPECT_NE(world.Find("inB"), nullptr);
  EXPECT_NE(world.Find("keep"), nullptr);
  // Asking for a name that was never registered must leave the current scene in place. The build
  // count of 1 below shows that A was not rebuilt along the way.
  world.LoadScene("missing");
  world.Step(0.1f);
  EXPECT_EQ(world.ActiveSceneName(), "B");
  EXPECT_EQ(built, 1);
}

TEST_F(CoreTest, TimeAdvancesByTheFrameTime) {
  // Sixty steps of 1/60 s add up to 1 s, with a tolerance for float rounding. The exact frame
  // count also needs the count to start from zero for this test's world.
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
  EXPECT_EQ(Time::FrameCount(), 60);
  EXPECT_NEAR(Time::SinceStart(), 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(Time::Delta(), 1.0f / 60);
}

namespace {
struct LifecycleVictim : Component {};
// Destroys a component of another object from one of its teardown hooks.
struct DestroysOther : Component {
  // Selects which of the two hooks does the destroying, so one type covers both stages of
  // teardown.
  bool fromOnDisable = false;
  ObjectRef<Component> other;
  void OnDisable() override {
    if (fromOnDisable) GameObject::Destroy(other.Get());
  }
  void OnDestroy() override {
    if (!fromOnDisable) GameObject::Destroy(other.Get());
  }
};
}  // namespace

TEST_F(CoreTest, TeardownHookDestroyingAComponentOfAnotherObjectDuringASceneUnloadIsSafe) {
  for (bool fromOnDisable : {false, true}) {
    // Created while the fixture's world is still alive; the objects created below must land in
    // this one, as the Find calls check.
    World w;
    w.RegisterScene("A", [&] {
      auto* victim = GameObject::Create("victim")->AddComponent<LifecycleVictim>();
      auto* d = GameObject::Create("destroyer")->AddComponent<DestroysOther>();  // unloaded first
      d->fromOnDisable = fromOnDisable;
      d->other = victim;
    });
    w.RegisterScene("B", [] { GameObject::Create("b"); });
    w.LoadScene("A");
    w.Step(0.1f);
    w.LoadScene("B");
    w.Step(0.1f);  // unloads A: the victim's object goes after the destroyer's hook asked for it
    w.Step(0.1f);  // the frame after must not touch the freed component
    EXPECT_EQ(w.Find("victim"), nullptr) << fromOnDisable;
    EXPECT_NE(w.Find("b"), nullptr) << fromOnDisable;
  }
}

TEST_F(CoreTest, ObjectActivatedInsideABuildIsEnabledWhenTheBuildEnds) {
  // A pooled object taken inside a prefab builder, and one moved under an active parent there.
  for (bool byReparenting : {false, true}) {
    World w;
    g_lifecycleLog.clear();
    auto* holder = GameObject::Create("pool");
    auto* pooled = GameObject::Create("pooled", byReparenting ? &holder->GetTransform() : nullptr);
    auto* probe = pooled->AddComponent<Probe>("p");
    // Gets Awake, OnEnable and Start out of the way while the object is active. The log is cleared
    // again after the deactivation, so the only entry left to expect is the OnEnable caused by the
    // build.
    w.Step(0.1f);
    if (byReparenting) holder->SetActive(false);
    else pooled->SetActive(false);
    g_lifecycleLog.clear();
    Prefab prefab{"user", [&](Transform* parent) {
                    auto* root = GameObject::Create("user", parent);
                    // Here the pooled object's own flag was never switched off, only its holder's.
                    // Moving it under an active parent is therefore enough to activate it.
                    if (byReparenting) pooled->GetTransform().SetParent(&root->GetTransform());
                    else pooled->SetActive(true);
                    return root;
                  }};
    Instantiate(prefab);
    EXPECT_TRUE(pooled->ActiveInHierarchy()) << byReparenting;
    EXPECT_EQ(g_lifecycleLog, (std::vector<std::string>{"p.OnEnable"})) << byReparenting;
    EXPECT_TRUE(probe->IsActiveAndEnabled()) << byReparenting;
    // Comparing with the count from before the step catches both a missing update and a double
    // one, as could happen if the object were registered twice.
    const int before = probe->updates;
    w.Step(0.1f);
    EXPECT_EQ(probe->updates, before + 1) << byReparenting;
  }
}

namespace {
// Its value of 1 turns each total in Registrant into a count: 0 means the hook did not run or
// found no sibling, 1 is right, and 2 means the hook ran twice.
struct Registry : Component {
  int registered = 1;
};
// Unregisters through a sibling, as teardown code does.
struct Registrant : Component {
  int* foundInOnDisable;
  int* foundInOnDestroy;
  Registrant(int* a, int* b) : foundInOnDisable(a), foundInOnDestroy(b) {}
  void OnDisable() override {
    if (auto* r = GetComponent<Registry>()) *foundInOnDisable += r->registered;
  }
  void OnDestroy() override {
    if (auto* r = GetComponent<Registry>()) *foundInOnDestroy += r->registered;
  }
};
}  // namespace

// Crosses four ways for an object to end with both orders of adding the two components, since a
// teardown that freed components one by one could pass in one order and fail in the other.
TEST_F(CoreTest, TeardownHooksFindTheirSiblingsAsInADeactivation) {
  enum class End { Deactivate, Destroy, SceneUnload, WorldEnd };
  for (End end : {End::Deactivate, End::Destroy, End::SceneUnload, End::WorldEnd}) {
    for (bool registryFirst : {false, true}) {
      // Declared outside the inner scope because the hooks write through pointers to them while
      // the world is being destroyed.
      int onDisable = 0, onDestroy = 0;
      {
        World w;
        GameObject* go = nullptr;
        w.RegisterScene("A", [&] {
          go = GameObject::Create("go");
          if (registryFirst) go->AddComponent<Registry>();
          go->AddComponent<Registrant>(&onDisable, &onDestroy);
          if (!registryFirst) go->AddComponent<Registry>();
        });
        w.RegisterScene("B", [] {});
        // No frame has run yet, so the scene is built at once and go is set before it is used
        // below.
        w.LoadScene("A");
        w.Step(0.1f);
        // None of the three conditions holds for WorldEnd; there the closing of the scope alone
        // must trigger both hooks.
        if (end == End::Deactivate) go->SetActive(false);
        if (end == End::Destroy) GameObject::Destroy(go);
        if (end == End::SceneUnload) w.LoadScene("B");
        w.Step(0.1f);
      }
      const int e = static_cast<int>(end);
      EXPECT_EQ(onDisable, 1) << e << registryFirst;
      EXPECT_EQ(onDestroy, 1) << e << registryFirst;  // a deactivated one is destroyed with the world
    }
  }
}

TEST_F(CoreTest, UpdatesFollowTheHierarchyThroughMovesEnablesAndDestruction) {
  // The update pass skips subtrees with nothing to update; every change of the hierarchy must
  // keep what it skips exact.
  struct Inert : Component {};
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* bInner = GameObject::Create("bInner", &b->GetTransform());
  a->AddComponent<Inert>();
  b->AddComponent<Inert>();
  bInner->AddComponent<Inert>();
  auto* mover = GameObject::Create("m");
  Probe* m = mover->AddComponent<Probe>("m");
  Probe* z = GameObject::Create("z")->AddComponent<Probe>("z");
  // Runs one frame and returns the tags that updated, in order. Cutting at the first dot works
  // because the tags contain none.
  auto frame = [&] {
    g_lifecycleLog.clear();
    world.Step(0.1f);
    std::vector<std::string> updates;
    for (auto& e : g_lifecycleLog)
      if (e.ends_with(".Update")) updates.push_back(e.substr(0, e.find('.')));
    return updates;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(frame(), (V{"m", "z"}));
  EXPECT_EQ(frame(), (V{"m", "z"}));  // the inert ones drop out after their first frame
  mover->GetTransform().SetParent(&bInner->GetTransform());
  EXPECT_EQ(frame(), (V{"m", "z"}));
  mover->GetTransform().SetParent(&a->GetTransform());
  b->GetTransform().SetAsFirstSibling();
  // The roots are now b, then a. Under b come bInner, with nothing to update, and z; under a comes
  // m. That gives z before m, the reverse of the earlier frames.
  z->GetTransform().SetParent(&b->GetTransform());
  EXPECT_EQ(frame(), (V{"z", "m"}));
  m->SetEnabled(false);
  EXPECT_EQ(frame(), (V{"z"}));
  m->SetEnabled(true);
  a->SetActive(false);
  EXPECT_EQ(frame(), (V{"z"}));
  a->SetActive(true);
  EXPECT_EQ(frame(), (V{"z", "m"}));
  // bInner comes before z among b's children, so the new probe updates first. Its subtree had
  // nothing to update until now and must be visited again.
  auto* late = GameObject::Create("late", &bInner->GetTransform())->AddComponent<Probe>("late");
  EXPECT_EQ(frame(), (V{"late", "z", "m"}));
  GameObject::Destroy(late->GetGameObject());
  GameObject::Destroy(z);
  EXPECT_EQ(frame(), (V{"m"}));  // destroyed this frame: no update, gone at its end
  EXPECT_EQ(frame(), (V{"m"}));
  // Moving m out to the root before a is destroyed must save it, because destruction takes the
  // whole subtree.
  mover->GetTransform().SetParent(nullptr);
  GameObject::Destroy(a);
  EXPECT_EQ(frame(), (V{"m"}));
  EXPECT_EQ(b->GetComponent<Inert>()->GetGameObject(), b);
}

namespace {
// The reference answer: a plain walk that visits an object's own components first and then its
// children in order, cutting off an inactive or destroyed object with everything below it. It
// records the object's name, not the probe's tag, so it matches the log only when each probe is
// tagged with its object's name, as the next test does.
void ExpectedUpdates(GameObject* o, std::vector<std::string>& out) {
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
  for (auto& c : o->Components())
    if (auto* p = dynamic_cast<Probe*>(c.get()); p && p->IsActiveAndEnabled()) out.push_back(o->Name());
  for (Transform* child : o->GetTransform().Children()) ExpectedUpdates(child->GetGameObject(), out);
}
}  // namespace

TEST_F(CoreTest, RandomHierarchyEditsNeverChangeWhoUpdatesOrInWhatOrder) {
  // Seeded edits between frames; each frame's updates must be exactly a full walk's.
  std::mt19937 rng(7);
  std::vector<ObjectRef<GameObject>> objects;
  int made = 0;
  auto make = [&] {
    auto* go = GameObject::Create("o" + std::to_string(made++));
    // About two objects in three get a probe. The rest get a plain Component, so the tree also
    // holds parts with nothing to update.
    if (rng() % 3) go->AddComponent<Probe>(go->Name());
    else go->AddComponent<Component>();
    objects.push_back(go);
  };
  for (int i = 0; i < 30; ++i) make();
  auto pick = [&]() -> GameObject* {
    std::erase_if(objects, [](auto& r) { return !r; });  // destroyed ones read as gone at once
    if (objects.empty()) make();
    return objects[rng() % objects.size()].Get();
  };
  for (int frame = 0; frame < 400; ++frame) {
    for (int edit = 0; edit < 3; ++edit) {
      GameObject* go = pick();
      switch (rng() % 8) {
        // One time in four the object becomes a root. Otherwise the new parent is any live object,
        // possibly the object itself or one of its descendants, so SetParent must cope with such
        // requests too.
        case 0: go->GetTransform().SetParent(rng() % 4 ? &pick()->GetTransform() : nullptr); break;
        case 1: go->SetActive(!go->ActiveSelf()); break;
        case 2:
          if (auto* p = go->GetComponent<Probe>()) p->SetEnabled(!p->Enabled());
          break;
        case 3: go->GetTransform().SetSiblingIndex(static_cast<int>(rng() % 5)); break;
        // An object may gather several probes; each updates on its own, so its name then appears
        // once per active probe in both lists.
        case 4: go->AddComponent<Probe>(go->Name()); break;
        case 5:
          // Destruction is kept rare, 1 edit in 32 against 1 in 8 that creates an object, because
          // each one can take a whole subtree with it.
          if (rng() % 4 == 0) GameObject::Destroy(go);
          break;
        case 6: make(); break;
        case 7:
          if (auto* p = go->GetComponent<Probe>(); p && rng() % 3 == 0) GameObject::Destroy(p);
          break;
      }
    }
    // The expected list is taken after the edits and before the step. Probe hooks do not change
    // the hierarchy, so the list still holds when the update pass runs.
    std::vector<GameObject*> roots;
    world.CollectRoots(roots);
    std::vector<std::string> expected;
    for (GameObject* r : roots) ExpectedUpdates(r, expected);
    g_lifecycleLog.clear();
    world.Step(0.1f);
    // Strips the seven characters of ".Update" from the end, leaving the tag.
    std::vector<std::string> updates;
    for (auto& e : g_lifecycleLog)
      if (e.ends_with(".Update")) updates.push_back(e.substr(0, e.size() - 7));
    // Stops at the first frame that differs, since each later frame builds on the same tree and
    // would mostly repeat the failure.
    ASSERT_EQ(updates, expected) << "frame " << frame;
  }
}
