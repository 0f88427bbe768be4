/*
 * Exercises three gameplay helpers in a live world: a pool of prefab copies, a path read from
 * child transforms, and a component base that ends its coroutine when it is destroyed. Each test
 * declares its world before creating objects, because GameObject::Create is given no world. The
 * pool tests call Initialize before taking anything, then follow items from the idle list into use
 * and back.
 */
#include <gtest/gtest.h>

#include "framework/path.h"
#include "framework/pools.h"
#include "framework/task_behaviour.h"
#include "platform/core/world.h"

using namespace GameFramework;

namespace {
struct Item : PooledItem<Item> {
  // A fresh copy already stands at 1, because it is deactivated once while being spawned.
  int returns = 0;
  void ReturnItemDeactivation() override { ++returns; }
};
Engine::Prefab ItemPrefab() {
  return {"Item", [](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Item", parent);
            go->AddComponent<Item>();
            return go;
          }};
}
}  // namespace

TEST(SimplePool, ThirdCopyFromPoolOfTwoIsMadeOnDemandWithCounterTwo) {
  Engine::World world;
  auto* holder = Engine::GameObject::Create("Holder");
  SimplePool<Item> pool(ItemPrefab(), 2, &holder->GetTransform());
  pool.Initialize();
  EXPECT_EQ(pool.Idle().size(), 2u);
  Item* a = pool.TakeObject();
  Item* b = pool.TakeObject();
  // Both prepared copies are out, so this call has to build one. The name counter carries on from
  // 0 and 1, which gives Item__2.
  Item* c = pool.TakeObject();
  EXPECT_EQ(a->GetGameObject()->Name(), "Item__0");
  EXPECT_EQ(b->GetGameObject()->Name(), "Item__1");
  EXPECT_EQ(c->GetGameObject()->Name(), "Item__2");
  EXPECT_EQ(c->Pool(), &pool);
}

TEST(SimplePool, ItemIsInactiveInsideInitializeAndActiveAfter) {
  Engine::World world;
  SimplePool<Item> pool(ItemPrefab(), 1, nullptr);
  pool.Initialize();
  bool wasActive = true;
  // The callback runs before the item is activated. wasActive starts as true so that a callback
  // that is never called fails the test too.
  Item* it = pool.TakeObject([&](Item* i) { wasActive = i->GetGameObject()->ActiveSelf(); });
  EXPECT_FALSE(wasActive);
  EXPECT_TRUE(it->GetGameObject()->ActiveSelf());
}

TEST(SimplePool, ReturnedItemIsParkedLastAndHandedOutAfterOlderIdleCopies) {
  Engine::World world;
  auto* holder = Engine::GameObject::Create("Holder");
  auto* elsewhere = Engine::GameObject::Create("Elsewhere");
  SimplePool<Item> pool(ItemPrefab(), 3, &holder->GetTransform());
  pool.Initialize();
  Item* first = pool.TakeObject();
  first->GetTransform().SetParent(&elsewhere->GetTransform());
  first->GetTransform().SetPosition({5, 0, 0});
  pool.ReturnObject(first);
  pool.ReturnObject(first);  // twice: harmless
  EXPECT_EQ(first->GetTransform().Parent(), &holder->GetTransform());
  EXPECT_FALSE(first->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(first->GetTransform().Position().x, 5.0f);
  // Two copies stayed idle and one came back, so 3. A second entry for the repeated return would
  // make it 4 and could hand one item to two users.
  EXPECT_EQ(pool.Idle().size(), 3u);
  EXPECT_EQ(pool.Idle().back(), first);
  EXPECT_EQ(first->returns, 3);  // spawn + two returns
  // The idle list is first in, first out: the two untouched copies leave before the returned one.
  EXPECT_NE(pool.TakeObject(), first);
  EXPECT_NE(pool.TakeObject(), first);
  EXPECT_EQ(pool.TakeObject(), first);
}

TEST(Path, ReadsChildPositionsOnceAndIsAbsentWithoutParent) {
  Engine::World world;
  auto* parent = Engine::GameObject::Create("Path");
  Path none(nullptr);
  EXPECT_FALSE(none.Positions.has_value());
  Path empty(&parent->GetTransform());
  // A parent without children gives a present but empty list, unlike the null parent above, which
  // gives no list at all.
  ASSERT_TRUE(empty.Positions.has_value());
  EXPECT_TRUE(empty.Positions->empty());
  auto* p0 = Engine::GameObject::Create("p0", &parent->GetTransform());
  p0->GetTransform().SetPosition({1, 0, 2});
  Engine::GameObject::Create("p1", &parent->GetTransform())->GetTransform().SetPosition({3, 0, 4});
  Path path(&parent->GetTransform());
  p0->GetTransform().SetPosition({9, 9, 9});  // not followed
  ASSERT_EQ(path.Positions->size(), 2u);
  EXPECT_EQ((*path.Positions)[0], glm::vec3(1, 0, 2));
  EXPECT_EQ((*path.Positions)[1], glm::vec3(3, 0, 4));
}

TEST(TaskBehaviour, DestroyingCancelsTheRunningTaskAndIsSilentWithoutOne) {
  Engine::World world;
  struct Looper : TaskBehaviour {
    int ticks = 0;
    // The loop has no exit of its own, so only the cancellation passed here can end it.
    void Begin() { Engine::RunTask(Loop(), NewTaskCancellation()); }
    Engine::Task Loop() {
      while (true) {
        ++ticks;
        co_await Engine::NextFrame();
      }
    }
  };
  auto* idle = Engine::GameObject::Create("idle")->AddComponent<Looper>();
  auto* busy = Engine::GameObject::Create("busy")->AddComponent<Looper>();
  busy->Begin();
  for (int i = 0; i < 3; ++i) world.Step(0.016f);
  int* ticks = &busy->ticks;
  // RunTask runs the loop up to its first co_await at once, which is tick 1; the three steps add
  // one each, giving 4.
  EXPECT_EQ(*ticks, 4);
  Engine::GameObject::Destroy(idle->GetGameObject());
  Engine::GameObject::Destroy(busy->GetGameObject());
  world.Step(0.016f);
  world.Step(0.016f);
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}
