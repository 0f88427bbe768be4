/*
 * Exercises the stack of items an actor carries: filling it from a stock, taking items out and
 * dropping them all. Actor builds a worker with a stack base and logs the loader's events in
 * order; StockScene adds a ground button tied to a stock. Items join the stack's count when they
 * are loaded but raise the load point only once they have landed, so tests step the world between
 * the two. StepOn stands in for the physics enter, and after it time alone drives the loading.
 */
#include "arcade/actor_items_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arcade/actor_items_ejector.h"
#include "arcade/actor_stock_items_loader.h"
#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
/// A stock that never runs dry.
struct EndlessStock : ItemsStock {
  ItemSource* source = nullptr;
  PortableItem* GetItem() override { return source->Take(); }
};

// The event handlers capture this, so an Actor must stay at one address as long as its loader can
// raise events.
struct Actor {
  explicit Actor(Engine::World& world, bool ejector = false) {
    Build b(world);
    go = Engine::GameObject::Create("Worker");
    base = Engine::GameObject::Create("StackBase", &go->GetTransform());
    base->GetTransform().SetLocalPosition({0, 1, -0.3f});
    speed = go->AddComponent<FakeVelocity>();
    if (ejector) go->AddComponent<ActorItemsEjector>();
    loader = go->AddComponent<ActorStockItemsLoader>();
    loader->_loadItemsStartPoint = &base->GetTransform();
    loader->OnLoaded().Add([this] { log.push_back("loaded"); });
    loader->OnUnloaded().Add([this] { log.push_back("unloaded"); });
    loader->OnUnloadedAll().Add([this] { log.push_back("unloaded-all"); });
  }
  float LoadPointY() const { return loader->LoadPoint()->LocalPosition().y; }
  Engine::GameObject* go;
  Engine::GameObject* base;
  FakeVelocity* speed;
  ActorStockItemsLoader* loader;
  std::vector<std::string> log;
  // Its address serves as the identity of the volume that enters the pad; the value is not used.
  int volume = 0;
};

// The world is declared first, so it exists before the actor is built in it and is destroyed last.
struct StockScene {
  StockScene() : source(GameItemsType::WheelBicycle), actor(world) {
    Build b(world);
    auto* stockGo = Engine::GameObject::Create("Stock");
    stock = stockGo->AddComponent<EndlessStock>();
    stock->_itemsType = GameItemsType::WheelBicycle;
    stock->source = &source;
    auto* padGo = Engine::GameObject::Create("Pad");
    pad = padGo->AddComponent<GroundButton<ItemsStock>>();
    pad->_controller = stock;
    // Tests that walk off go to x = 5, well outside 1.5, and step two frames there so that the pad
    // can notice. A spot like (0.5, 0, 0.5) is only about 0.7 away and still on it.
    pad->_triggerDistance = 1.5f;
  }
  void StepOn() { pad->VolumeEnter(actor.go, &actor.volume); }
  Engine::World world;
  ItemSource source;
  Actor actor;
  EndlessStock* stock;
  GroundButton<ItemsStock>* pad;
};
}  // namespace

TEST(ActorStockItemsLoader, StoppingOnAStockLoadsOnePerSecondUpToCapacity) {
  StockScene s;
  s.StepOn();
  std::vector<double> takes;
  int last = 0;
  takes.push_back(s.world.TimeSinceStart());  // the first is taken inside the enter
  ASSERT_EQ(s.actor.loader->Count(), 1);
  last = 1;
  // Watches the count after each frame, so a take is noted at the end of the frame it happened in.
  // That is why the times below get a tolerance of one and a half frames.
  while (s.world.TimeSinceStart() < 6) {
    s.world.Step(kFrame);
    if (s.actor.loader->Count() != last) {
      last = s.actor.loader->Count();
      takes.push_back(s.world.TimeSinceStart());
    }
  }
  ASSERT_EQ(takes.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(takes[i], i * 1.0, kFrame * 1.5) << "item " << i;
  EXPECT_FALSE(s.actor.loader->IsLoading());  // ended at 4 s: the stack is full
  // Four items of height 0.5 put the point for the next item at 2.0.
  EXPECT_NEAR(s.actor.LoadPointY(), 4 * 0.5f, 1e-4f);
  for (auto* item : s.actor.loader->LoadedItems()) EXPECT_EQ(item->GetTransform().Parent(), &s.actor.base->GetTransform());
}

TEST(ActorStockItemsLoader, LandedItemsStackOnTheBackWhileWalking) {
  StockScene s;
  s.StepOn();
  // Moves the actor while the item is in flight. The item must land on the stack base where it is
  // now, not where it was at the take.
  s.actor.go->GetTransform().SetPosition({0.5f, 0, 0.5f});
  Seconds(s.world, 0.5);
  auto* item = s.actor.loader->LoadedItems().front();
  // Half a second in, the first item has landed and the second is not due until 1 s, so exactly
  // one event is logged.
  EXPECT_EQ(s.actor.log, (std::vector<std::string>{"loaded"}));
  EXPECT_NEAR(glm::distance(item->GetTransform().Position(), s.actor.base->GetTransform().Position()), 0.0f, 1e-4f);
}

TEST(ActorStockItemsLoader, FullStackStartsNoRoutineAndNeedsANewEnterAfterUnloading) {
  StockScene s;
  s.actor.loader->_loadMaxCount = 2;
  s.StepOn();
  Seconds(s.world, 3);
  ASSERT_EQ(s.actor.loader->Count(), 2);
  ASSERT_FALSE(s.actor.loader->IsLoading());
  // Frees one place, but the loading has already ended, and a free place alone does not start it
  // again.
  s.actor.loader->GetItem(GameItemsType::WheelBicycle);
  Seconds(s.world, 2);
  EXPECT_EQ(s.actor.loader->Count(), 1);  // still standing: nothing more
  // Walk off the pad and back on.
  s.actor.go->GetTransform().SetPosition({5, 0, 0});
  Frames(s.world, 2);
  s.actor.go->GetTransform().SetPosition({0, 0, 0});
  s.StepOn();
  EXPECT_EQ(s.actor.loader->Count(), 2);
}

TEST(ActorStockItemsLoader, CapacityUpgradeLoadsMoreOnlyAfterTheNextTouch) {
  StockScene s;
  s.StepOn();
  Seconds(s.world, 5);
  ASSERT_EQ(s.actor.loader->Count(), 4);
  s.actor.loader->_loadMaxCount = 5;  // what the balance rebind writes
  Seconds(s.world, 2);
  EXPECT_EQ(s.actor.loader->Count(), 4);
  // Walk for 0.3 s (filter exit), then stop still on the button: after the restart pause the
  // same button is touched anew.
  s.actor.speed->speed = 2;
  // 0.4 s of walking outlasts the 0.3 s filter, so the pad counts the actor as gone although the
  // position never changed.
  Seconds(s.world, 0.4);
  s.actor.speed->speed = 0;
  Seconds(s.world, 0.4);
  EXPECT_EQ(s.actor.loader->Count(), 5);
  // Leaving and entering again is a new touch too.
  Seconds(s.world, 1.5);  // the loading has seen the stack full and ended
  s.actor.loader->_loadMaxCount = 6;
  Seconds(s.world, 2);
  EXPECT_EQ(s.actor.loader->Count(), 5);
  s.actor.go->GetTransform().SetPosition({5, 0, 0});
  Frames(s.world, 2);
  s.actor.go->GetTransform().SetPosition({0, 0, 0});
  s.StepOn();
  EXPECT_EQ(s.actor.loader->Count(), 6);
}

TEST(ActorStockItemsLoader, WalkingAwayStopsLoadingAfterThreeTenthsOfASecond) {
  StockScene s;
  s.StepOn();
  Seconds(s.world, 0.5);
  // Walking starts at 0.5 s, and the second item would be due at 1 s. The loading ends at about
  // 0.8 s, so the count stays at 1.
  s.actor.speed->speed = 2;
  Seconds(s.world, 0.4);
  EXPECT_FALSE(s.actor.loader->IsLoading());
  Seconds(s.world, 2);
  EXPECT_EQ(s.actor.loader->Count(), 1);
}

TEST(ActorItemsLoader, TakingFromTheMiddleOfAMixedStackClosesTheGap) {
  Engine::World world;
  Actor a(world);
  ItemSource paint(GameItemsType::PaintBicycle, 0.5f), wheels(GameItemsType::WheelBicycle, 0.8f);
  auto* p1 = paint.Take();
  auto* w = wheels.Take();
  auto* p2 = paint.Take();
  for (auto* i : {p1, w, p2}) {
    a.loader->LoadItem(i);
    // Lets each item land before the next is loaded, so that the heights add up in order: 0.5 +
    // 0.8 + 0.5 = 1.8.
    Seconds(world, 0.3);
  }
  ASSERT_NEAR(a.LoadPointY(), 1.8f, 1e-4f);
  const float topY = p2->GetTransform().LocalPosition().y;
  EXPECT_EQ(a.loader->GetItem(GameItemsType::WheelBicycle), w);
  // Taking the wheel from below lowers the upper paint by the wheel's own height, 0.8, and the
  // load point goes from 1.8 to 1.0 with it.
  EXPECT_NEAR(p2->GetTransform().LocalPosition().y, topY - 0.8f, 1e-4f);
  EXPECT_NEAR(a.LoadPointY(), 1.0f, 1e-4f);
  EXPECT_EQ(a.loader->GetItem(GameItemsType::PaintBicycle), p2);  // the topmost of its kind
  EXPECT_EQ(a.loader->GetItem(GameItemsType::GlassMotorcycle), nullptr);
  EXPECT_EQ(a.loader->LoadedItems(), (std::vector<PortableItem*>{p1}));
  EXPECT_NEAR(a.LoadPointY(), 0.5f, 1e-4f);
}

// Fixes the order of the two events: a listener to "unloaded" can rely on "unloaded-all" having
// been raised before it when the stack runs empty.
TEST(ActorItemsLoader, TakingTheLastItemRaisesUnloadedAllBeforeUnloaded) {
  Engine::World world;
  Actor a(world);
  ItemSource src(GameItemsType::FixTools);
  a.loader->LoadItem(src.Take());
  Seconds(world, 0.3);
  a.log.clear();
  a.loader->GetItem(GameItemsType::FixTools);
  EXPECT_EQ(a.log, (std::vector<std::string>{"unloaded-all", "unloaded"}));
  EXPECT_NEAR(a.LoadPointY(), 0.0f, 1e-5f);
}

TEST(ActorItemsLoader, ItemTakenInFlightLeavesTheLoadPointAlone) {
  Engine::World world;
  Actor a(world);
  ItemSource src(GameItemsType::FixTools);
  auto* first = src.Take();
  a.loader->LoadItem(first);
  Seconds(world, 0.3);
  a.loader->LoadItem(src.Take());
  Frames(world, 2);
  // The second item has not landed, so its height is not in the load point yet, and taking it must
  // not subtract anything. The half second after that shows that its cancelled flight does not add
  // the height later either.
  a.loader->GetItem(GameItemsType::FixTools);  // the one still flying
  EXPECT_NEAR(a.LoadPointY(), 0.5f, 1e-5f);
  Seconds(world, 0.5);
  EXPECT_NEAR(a.LoadPointY(), 0.5f, 1e-5f);
  EXPECT_EQ(a.loader->LoadedItems(), (std::vector<PortableItem*>{first}));
}

TEST(ActorItemsLoader, LoadingBeyondCapacityDoesNothing) {
  Engine::World world;
  Actor a(world);
  a.loader->_loadMaxCount = 1;
  ItemSource src(GameItemsType::FixTools);
  a.loader->LoadItem(src.Take());
  auto* extra = src.Take();
  // No time has passed since the first load, so an item still in flight already fills the one
  // place. The extra item and the null pointer are both ignored.
  a.loader->LoadItem(extra);
  a.loader->LoadItem(nullptr);
  EXPECT_EQ(a.loader->Count(), 1);
  EXPECT_FALSE(a.loader->CanLoad(GameItemsType::PaintOldCar));
}

TEST(ActorItemsLoader, DropAllWithoutEjectorReturnsEverythingAtOnce) {
  Engine::World world;
  Actor a(world);
  ItemSource src(GameItemsType::WheelOldCar);
  for (int i = 0; i < 3; ++i) a.loader->LoadItem(src.Take());
  Seconds(world, 0.3);
  a.log.clear();
  a.loader->DropAllItems();
  // One event for the whole stack, with no "unloaded" for the single items.
  EXPECT_EQ(a.log, (std::vector<std::string>{"unloaded-all"}));
  EXPECT_EQ(a.loader->Count(), 0);
  EXPECT_EQ(src.pool.Idle().size(), 3u);
  EXPECT_NEAR(a.LoadPointY(), 0.0f, 1e-6f);
}

TEST(ActorItemsEjector, DropAllThrowsItemsAwayAndReturnsThemAfterTheDelay) {
  Engine::World world;
  Actor a(world, true);
  ItemSource src(GameItemsType::WheelOldCar);
  for (int i = 0; i < 3; ++i) a.loader->LoadItem(src.Take());
  Seconds(world, 0.3);
  // A copy, needed because the drop empties the loader's own list while the test goes on following
  // the items.
  auto items = a.loader->LoadedItems();
  a.log.clear();
  a.loader->DropAllItems();
  EXPECT_EQ(a.log, (std::vector<std::string>{"unloaded-all"}));
  EXPECT_EQ(a.loader->Count(), 0);
  std::vector<float> scales;
  for (auto* i : items) {
    EXPECT_EQ(i->GetTransform().Parent(), nullptr);
    scales.push_back(i->GetTransform().LocalScale().x);
  }
  Seconds(world, 0.12);
  for (std::size_t k = 0; k < items.size(); ++k)  // shrinking starts 0.15 to 0.2 s after the drop
    EXPECT_NEAR(items[k]->GetTransform().LocalScale().x, scales[k], 1e-4f);
  // Now 0.72 s after the drop: the items have shrunk to almost nothing but are not yet in the
  // pool. They are back there by 1.02 s, and with that "unloaded-all" is raised a second time.
  Seconds(world, 0.6);
  for (auto* i : items) EXPECT_LT(i->GetTransform().LocalScale().x, 0.05f);
  EXPECT_EQ(src.pool.Idle().size(), 0u);
  Seconds(world, 0.3);
  EXPECT_EQ(src.pool.Idle().size(), 3u);
  EXPECT_EQ(a.log, (std::vector<std::string>{"unloaded-all", "unloaded-all"}));
  // Taken again, an item shows at full size.
  EXPECT_EQ(src.Take()->GetTransform().LocalScale(), glm::vec3(1.0f));
}
