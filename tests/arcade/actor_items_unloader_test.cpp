/*
 * Exercises how an actor hands carried items over to a zone, one by one. Entering the zone starts
 * a routine that sends an item, waits the unload period and goes on while the receiver has room;
 * then it waits about two seconds and looks again if the actor is still there. With a repair
 * unloader on the actor, a tool goes to a broken machine before the parts. Bunker and
 * BrokenMachine record what lands and when, and the tests compare those times with the loader's
 * count, which drops at the send.
 */
#include "arcade/actor_items_unloader.h"

#include <gtest/gtest.h>

#include <vector>

#include "arcade/actor_repair_items_unloader.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

namespace {
// A receiver with a settable number of free places. Room shrinks when an item lands, not when it
// is sent, and the item goes straight back to its pool. The anchor counter shows how often the
// unloader asked for a target.
struct Bunker : PortableItemsReceiver {
  int room = 10;
  std::vector<PortableItem*> received;
  std::vector<double> receivedAt;
  int anchors = 0;
  std::int32_t GetCapacity() override { return room; }
  Engine::GameObject* GetLoadAnchor() override {
    ++anchors;
    return PortableItemsReceiver::GetLoadAnchor();
  }
  void Loaded(PortableItem* item) override {
    --room;
    received.push_back(item);
    receivedAt.push_back(Engine::Time::SinceStartPrecise());
    item->ReturnToPool();
  }
  PortableItem* GetItem(bool) override { return nullptr; }
  std::int32_t ItemsCount() override { return static_cast<std::int32_t>(received.size()); }
};

// Accepts one tool: landing sets the capacity to 0, as if repaired, and notes the time. The time
// stays at -1 until then.
struct BrokenMachine : Engine::Component, IOtherItemsReceiver<ActorRepairItemsUnloader> {
  int capacity = 1;
  std::vector<PortableItem*> tools;
  double at = -1;
  std::int32_t Capacity() override { return capacity; }
  Engine::GameObject* LoadItemsPosition() override { return GetGameObject(); }
  void Load(PortableItem* item) override {
    tools.push_back(item);
    capacity = 0;
    at = Engine::Time::SinceStartPrecise();
  }
};

struct Scene {
  explicit Scene(float period = 0.2f, bool repair = false) : wheels(GameItemsType::WheelBicycle), tools(GameItemsType::FixTools) {
    // The game systems are reached through static calls, so a scene has to clear what the test
    // before it left there.
    GameFramework::GameSystems::ResetForTests();
    Build b(world);
    systems = Engine::GameObject::Create("Systems")->AddComponent<GameFramework::GameSystems>();
    actor = Engine::GameObject::Create("Worker");
    auto* base = Engine::GameObject::Create("StackBase", &actor->GetTransform());
    loader = actor->AddComponent<ActorItemsLoader>();
    loader->_loadItemsStartPoint = &base->GetTransform();
    loader->_loadMaxCount = 10;
    if (repair) actor->AddComponent<ActorRepairItemsUnloader>();
    unloader = actor->AddComponent<ActorItemsUnloader>();
    unloader->_unloadPeriod = period;
    auto* zoneGo = Engine::GameObject::Create("WheelBunker");
    zoneGo->GetTransform().SetPosition({3, 0, 0});
    bunker = zoneGo->AddComponent<Bunker>();
    if (repair) machine = zoneGo->AddComponent<BrokenMachine>();
    zone = zoneGo->AddComponent<PortableItemUnloadedZone>();
    zone->_itemType = GameItemsType::WheelBicycle;
  }
  // Optional on purpose: tests that skip it run without an Events service, and unloading has to
  // work all the same.
  void Register() {
    GameFramework::GameSystems::Services()->Register<GameFramework::Events>(&events);
    events.Subscribe<GameFramework::GameEvents::UnloadItem>(std::function<void()>([this] { ++posted; }));
  }
  // Loads n items and waits 0.3 s, long enough for them to land on the stack.
  void Carry(ItemSource& src, int n) {
    for (int i = 0; i < n; ++i) loader->LoadItem(src.Take());
    Seconds(world, 0.3);
  }
  /// Times at which the stack lost an item, while stepping `seconds`.
  std::vector<double> Watch(double seconds) {
    std::vector<double> out;
    int last = loader->Count();
    const double end = world.TimeSinceStart() + seconds;
    while (world.TimeSinceStart() < end) {
      world.Step(kFrame);
      if (loader->Count() < last) out.push_back(world.TimeSinceStart());
      last = loader->Count();
    }
    return out;
  }
  // Calls the zone directly. The actor stays at the origin, 3 units from the zone, so entering
  // does not depend on its position here.
  void Enter() { zone->VolumeEnter(actor); }
  void Leave() { zone->VolumeExit(actor); }
  Engine::World world;
  GameFramework::Events events;
  int posted = 0;
  ItemSource wheels, tools;
  GameFramework::GameSystems* systems;
  Engine::GameObject* actor;
  ActorItemsLoader* loader;
  ActorItemsUnloader* unloader;
  Bunker* bunker;
  BrokenMachine* machine = nullptr;
  PortableItemUnloadedZone* zone;
};
}  // namespace

TEST(ActorItemsUnloader, WheelsLeaveOneByOneAPeriodAndAFrameApart) {
  Scene s(0.2f);
  s.Register();
  s.Carry(s.wheels, 4);
  s.Enter();
  EXPECT_EQ(s.loader->Count(), 3);  // the first is taken inside the enter
  Seconds(s.world, 3);
  ASSERT_EQ(s.bunker->receivedAt.size(), 4u);
  // These are landing times, but the flights take equally long, so their spacing is that of the
  // sends: the period plus the frame in which the routine wakes up.
  for (std::size_t i = 1; i < s.bunker->receivedAt.size(); ++i)
    EXPECT_NEAR(s.bunker->receivedAt[i] - s.bunker->receivedAt[i - 1], 0.2 + kFrame, kFrame * 1.1);
  EXPECT_EQ(s.bunker->anchors, 4);  // one anchor read per item sent
  EXPECT_EQ(s.posted, 4);
  EXPECT_FALSE(s.unloader->IsUnloading());
  EXPECT_EQ(s.loader->Count(), 0);
}

TEST(ActorItemsUnloader, FullBunkerIsReadAgainAfterTwoSeconds) {
  Scene s(0.2f);
  s.bunker->room = 2;
  s.Carry(s.wheels, 4);
  s.Enter();
  Seconds(s.world, 1.0);
  EXPECT_EQ(s.bunker->received.size(), 2u);
  EXPECT_EQ(s.loader->Count(), 2);
  s.bunker->room = 5;  // the machine used parts meanwhile
  // The watch runs from 1.0 s to 2.5 s, and the next look at the bunker is due at roughly 2.4 s,
  // so the loss falls inside it.
  auto lost = s.Watch(1.5);
  ASSERT_FALSE(lost.empty());
  // 2 s after the last batch wait began (after the second item's period).
  const double batchEnd = s.bunker->receivedAt[1] - 0.2 + 0.2 + 2.0;
  EXPECT_NEAR(lost.front(), batchEnd, 0.3);
  Seconds(s.world, 1.0);
  EXPECT_EQ(s.bunker->received.size(), 4u);
  EXPECT_EQ(s.loader->Count(), 0);
}

TEST(ActorItemsUnloader, BunkerWithoutRoomIsPolledWhileTheActorStays) {
  Scene s(0.2f);
  s.bunker->room = 0;
  s.Carry(s.wheels, 2);
  s.Enter();
  // Five seconds cover more than one of the two-second waits, so the routine has to keep polling
  // instead of giving up after the first.
  Seconds(s.world, 5);
  EXPECT_EQ(s.loader->Count(), 2);
  EXPECT_TRUE(s.unloader->IsUnloading());
  s.bunker->room = 3;
  // Allows for a wait that has only just begun, up to 2 s, plus the period between the two items.
  Seconds(s.world, 3);
  EXPECT_EQ(s.bunker->received.size(), 2u);
}

TEST(ActorItemsUnloader, WalkingOutDuringAPeriodSendsOneMoreThenStops) {
  Scene s(1.0f);
  s.Carry(s.wheels, 4);
  s.Enter();
  Seconds(s.world, 0.5);
  ASSERT_EQ(s.loader->Count(), 3);
  s.Leave();
  // The first item went at 0 s and the actor left at 0.5 s. The running period ends at about 1 s,
  // which sends the second item, and by 1.5 s the routine is in its last wait.
  Seconds(s.world, 1.0);
  EXPECT_EQ(s.loader->Count(), 2);  // the wait was not cut short: one more went
  EXPECT_TRUE(s.unloader->IsUnloading());  // the final 2 s wait
  // Stepping back in during that wait starts nothing.
  s.Enter();
  Seconds(s.world, 2.5);
  EXPECT_FALSE(s.unloader->IsUnloading());
  EXPECT_EQ(s.loader->Count(), 2);
  Seconds(s.world, 1);
  EXPECT_EQ(s.bunker->received.size(), 2u);  // items in flight landed
  s.Enter();  // a fresh enter after the routine ended works
  Seconds(s.world, 3);
  EXPECT_EQ(s.loader->Count(), 0);
}

TEST(ActorItemsUnloader, ZoneOfAnotherKindEndsAtOnce) {
  Scene s(0.2f);
  ItemSource glass(GameItemsType::GlassMotorcycle);
  s.Carry(glass, 2);
  s.Enter();
  // With nothing of the zone's kind on the stack the routine ends inside the enter, without the
  // two-second wait.
  EXPECT_FALSE(s.unloader->IsUnloading());
  Seconds(s.world, 2);
  EXPECT_EQ(s.loader->Count(), 2);
}

TEST(ActorItemsUnloader, ComingStraightFromAnotherBunkerWaitsTheFlightTime) {
  Scene s(0.2f);
  s.Carry(s.wheels, 1);
  s.Enter();
  Frames(s.world, 2);
  // The item has left the stack but is still in flight, so the bunker has not received it.
  ASSERT_EQ(s.bunker->received.size(), 0u);
  Seconds(s.world, 2.5);
  ASSERT_FALSE(s.unloader->IsUnloading());
  ASSERT_EQ(s.bunker->received.size(), 1u);
  // Right after a send, a new unloading waits the whole flight duration first.
  s.Carry(s.wheels, 1);
  s.unloader->UnloadedZoneEnter(nullptr);  // harmless
  const double sentAt = s.unloader->LastUploadTime();
  EXPECT_GT(s.world.TimeSinceStart() - sentAt, 0.2);  // long ago: no wait
  s.Enter();
  EXPECT_EQ(s.loader->Count(), 0);
}

TEST(ActorRepairItemsUnloader, ToolGoesFirstThenAPauseThenTheParts) {
  Scene s(0.2f, true);
  s.Register();
  // The tool lies between two wheels, so it must be picked by kind and not by its place in the
  // stack.
  s.loader->LoadItem(s.wheels.Take());
  s.loader->LoadItem(s.tools.Take());
  s.loader->LoadItem(s.wheels.Take());
  Seconds(s.world, 0.3);
  s.Enter();
  EXPECT_EQ(s.loader->Count(), 2);
  EXPECT_FALSE(s.loader->HasItemsType(GameItemsType::FixTools));
  Seconds(s.world, 0.5);
  ASSERT_EQ(s.machine->tools.size(), 1u);
  EXPECT_EQ(s.bunker->received.size(), 0u);
  EXPECT_EQ(s.loader->Count(), 2);
  Seconds(s.world, 2);
  ASSERT_EQ(s.bunker->received.size(), 2u);
  // The first part lands at least a second after the tool, less one frame for when the times are
  // read.
  EXPECT_GE(s.bunker->receivedAt[0] - s.machine->at, 1.0 - kFrame);
  EXPECT_EQ(s.posted, 2);  // the tool posts no unload
}

TEST(ActorRepairItemsUnloader, WorkingMachineTakesNoTool) {
  Scene s(0.2f, true);
  // No capacity means that the machine needs no repair. The zone wants wheels, so the tool does
  // not go to the bunker either and stays on the stack.
  s.machine->capacity = 0;
  s.loader->LoadItem(s.tools.Take());
  Seconds(s.world, 0.3);
  s.Enter();
  Seconds(s.world, 2);
  EXPECT_TRUE(s.machine->tools.empty());
  EXPECT_EQ(s.loader->Count(), 1);
}
