// The world rotation, scale and position a transform keeps from the last time they were asked
// for are dropped whenever its own pose or an ancestor's changes: a collider asks every
// physics step, and a stale answer would leave it where its object no longer is. The pose
// version the physics sync keeps to skip colliders that stood still changes with every move.
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

using namespace Engine;

namespace {
// The world pose by walking the parent chain from scratch.
glm::quat ChainRotation(const Transform& t) {
  glm::quat q = t.LocalRotation();
  for (const Transform* p = t.Parent(); p; p = p->Parent()) q = p->LocalRotation() * q;
  return q;
}
glm::vec3 ChainScale(const Transform& t) {
  glm::vec3 s = t.LocalScale();
  for (const Transform* p = t.Parent(); p; p = p->Parent()) s *= p->LocalScale();
  return s;
}
glm::vec3 ChainPosition(const Transform& t) {
  glm::vec3 p = t.LocalPosition();
  for (const Transform* a = t.Parent(); a; a = a->Parent())
    p = a->LocalPosition() + a->LocalRotation() * (a->LocalScale() * p);
  return p;
}
void ExpectFresh(const Transform& t) {
  const glm::quat q = t.Rotation(), r = ChainRotation(t);
  EXPECT_NEAR(std::abs(glm::dot(q, r)), 1.0f, 1e-5f) << "rotation is stale";
  const glm::vec3 s = t.LossyScale(), rs = ChainScale(t);
  EXPECT_NEAR(glm::distance(s, rs), 0.0f, 1e-5f) << "scale is stale";
  EXPECT_NEAR(glm::distance(t.Position(), ChainPosition(t)), 0.0f, 1e-4f) << "position is stale";
}
}  // namespace

TEST(TransformCache, WorldRotationAndScaleFollowEveryChangeUpTheChain) {
  World world;
  Transform& root = GameObject::Create("root")->GetTransform();
  Transform& mid = GameObject::Create("mid", &root)->GetTransform();
  Transform& leaf = GameObject::Create("leaf", &mid)->GetTransform();
  Transform& other = GameObject::Create("other")->GetTransform();
  root.SetLocalPosition({1, 2, 3});
  mid.SetLocalPosition({0, 1, 0});
  leaf.SetLocalPosition({0.5f, 0, 0});
  other.SetLocalPosition({-4, 0, 2});
  other.SetLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 0, 1)));
  other.SetLocalScale({3, 3, 3});
  const glm::vec3 up(0, 1, 0);

  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"root turned", [&] { root.SetLocalRotation(glm::angleAxis(0.4f, up)); }},
      {"root turned in world space", [&] { root.SetRotation(glm::angleAxis(-1.1f, glm::vec3(1, 0, 0))); }},
      {"mid scaled", [&] { mid.SetLocalScale({2, 0.5f, 1}); }},
      {"root scaled", [&] { root.SetLocalScale({1.5f, 1.5f, 1.5f}); }},
      {"mid moved and turned", [&] { mid.SetPositionAndRotation({2, 0, -1}, glm::angleAxis(1.3f, up)); }},
      {"leaf turned itself", [&] { leaf.SetLocalRotation(glm::angleAxis(0.2f, glm::vec3(1, 0, 0))); }},
      {"mid reparented keeping its local pose", [&] { mid.SetParent(&other, false); }},
      {"mid reparented keeping its world pose", [&] { mid.SetParent(&root, true); }},
      {"leaf moved to the top", [&] { leaf.SetParent(nullptr, false); }},
      {"leaf under other", [&] { leaf.SetParent(&other, false); }},
      {"other turned with leaf under it", [&] { other.SetLocalRotation(glm::angleAxis(2.0f, up)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ask first so that every transform holds its world pose, then change and ask again.
    struct Seen {
      glm::vec3 position, scale;
      glm::quat rotation;
      std::uint32_t version;
    };
    Seen seen[4];
    Transform* all[4] = {&root, &mid, &leaf, &other};
    for (int i = 0; i < 4; ++i)
      seen[i] = {all[i]->Position(), all[i]->LossyScale(), all[i]->Rotation(), all[i]->PoseVersion()};
    c.change();
    for (int i = 0; i < 4; ++i) {
      const Transform& t = *all[i];
      SCOPED_TRACE(t.GetGameObject()->Name());
      ExpectFresh(t);
      // A reader keeping the version (the physics sync) must see every change of the pose.
      const bool moved = t.Position() != seen[i].position || t.LossyScale() != seen[i].scale ||
                         t.Rotation() != seen[i].rotation;
      if (moved) {
        EXPECT_NE(t.PoseVersion(), seen[i].version) << "moved without a new pose version";
      }
    }
  }
}

// The physics sync skips a collider whose transform's pose version is the one it read last
// time, so the version must change with every change of the world pose, whoever else read the
// transform meanwhile and however stale (dirty) the chain above it was left: a long random run
// of moves, re-parenting, new children, other readers and syncs that read only some transforms.
TEST(TransformCache, PoseVersionChangesWithEveryChangeOfTheWorldPoseWhateverWasReadBefore) {
  World world;
  std::mt19937 random(5);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto unit = [&] { return static_cast<float>(random() % 2001) / 1000.0f - 1.0f; };
  std::vector<Transform*> all;
  for (int i = 0; i < 6; ++i)
    all.push_back(&GameObject::Create("node", i > 0 ? all[static_cast<std::size_t>(pick(i))] : nullptr)->GetTransform());
  struct Seen {
    bool read = false;
    glm::vec3 position{0}, scale{1};
    glm::quat rotation{1, 0, 0, 0};
    std::uint32_t version = 0;
  };
  std::vector<Seen> seen(64);
  auto record = [&](std::size_t i) {
    const Transform& t = *all[i];
    seen[i] = {true, t.Position(), t.LossyScale(), t.Rotation(), t.PoseVersion()};
  };
  int checked = 0;
  for (int step = 0; step < 20000; ++step) {
    Transform& t = *all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
    switch (pick(9)) {
      case 0: t.SetLocalPosition({unit(), unit(), unit()}); break;
      case 1: t.SetLocalRotation(glm::angleAxis(unit() * 3.0f, glm::normalize(glm::vec3(unit(), 1, unit())))); break;
      case 2: t.SetLocalScale(glm::vec3(1.0f + 0.5f * unit())); break;
      case 3: t.SetPosition({unit(), unit(), unit()}); break;
      case 4: {
        Transform* parent = pick(4) == 0 ? nullptr : all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
        t.SetParent(parent, pick(2) == 0);
        break;
      }
      case 5:
        if (all.size() < seen.size()) all.push_back(&GameObject::Create("child", &t)->GetTransform());
        break;
      case 6: (void)t.Position(); break;  // someone else reads it
      default: {
        // A sync: reads the transforms whose version moved, checks the others stood still.
        for (std::size_t i = 0; i < all.size(); ++i) {
          if (pick(3) == 0) continue;  // this one has no collider to place this time
          const Transform& s = *all[i];
          if (seen[i].read && s.PoseVersion() == seen[i].version) {
            ++checked;
            ASSERT_EQ(s.Position(), seen[i].position) << "moved without a new pose version at step " << step;
            ASSERT_EQ(s.Rotation(), seen[i].rotation) << "turned without a new pose version at step " << step;
            ASSERT_EQ(s.LossyScale(), seen[i].scale) << "scaled without a new pose version at step " << step;
          } else {
            record(i);
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}
