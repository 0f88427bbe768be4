/*
 * Checks the event bus: delivery order, duplicate and removed handlers, replay of the last record,
 * posts and subscription changes made during a delivery, and allocation. Handlers append short
 * strings to a shared log, so one comparison covers who was called, in what order and with which
 * value. Posting is synchronous: SetEvent returns after the handlers have run, and a post made
 * inside a handler is finished before the outer one goes on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/events.h"
#include "framework/game_events.h"
#include "support/allocation_counter.h"

using namespace GameFramework;

namespace {
struct Ping : EventRecord {
  // The default 7 tells a default record from those the tests fill with 1, 2 or 3.
  int value = 7;
};
struct Pong : EventRecord {};

// Logs what it hears under its own name. Its handlers take the base pointer and ignore a record
// that As does not recognise as their type.
struct Listener {
  std::string name;
  std::vector<std::string>* log;
  Events* bus = nullptr;
  void OnPing(const EventPtr& e) {
    if (auto* p = As<Ping>(e)) log->push_back(name + ":ping" + std::to_string(p->value));
  }
  void OnPingPostsPong(const EventPtr& e) {
    if (!As<Ping>(e)) return;
    log->push_back(name + ":ping");
    // Posts while the Ping is still being delivered, which is what makes the two deliveries nest.
    bus->SetEvent<Pong>(Pong{});
  }
  void OnPong(const EventPtr& e) {
    if (As<Pong>(e)) log->push_back(name + ":pong");
  }
};
}  // namespace

TEST(Events, DeliversInSubscriptionOrderAndNeverTwiceToTheSameHandler) {
  Events bus;
  std::vector<std::string> log;
  Listener a{"A", &log}, b{"B", &log};
  bus.Subscribe<Ping>(&a, &Listener::OnPing);
  bus.Subscribe<Ping>(&b, &Listener::OnPing);
  // Same object and same method as the first subscription, so it is ignored and A keeps its first
  // place.
  bus.Subscribe<Ping>(&a, &Listener::OnPing);
  bus.SetEvent<Ping>(Ping{});
  EXPECT_EQ(log, (std::vector<std::string>{"A:ping7", "B:ping7"}));
  log.clear();
  bus.Unsubscribe<Ping>(&a, &Listener::OnPing);
  bus.Unsubscribe<Pong>(&a, &Listener::OnPing);  // no such channel: silent
  bus.SetEvent<Ping>(Ping{});
  EXPECT_EQ(log, (std::vector<std::string>{"B:ping7"}));
}

TEST(Events, NestedPostIsDeliveredBeforeTheNextHandlerOfTheOuterRecord) {
  Events bus;
  std::vector<std::string> log;
  Listener a{"A", &log, &bus}, b{"B", &log, &bus}, c{"C", &log, &bus};
  bus.Subscribe<Ping>(&a, &Listener::OnPingPostsPong);
  bus.Subscribe<Ping>(&b, &Listener::OnPing);
  bus.Subscribe<Pong>(&c, &Listener::OnPong);
  bus.SetEvent<Ping>(Ping{});
  EXPECT_EQ(log, (std::vector<std::string>{"A:ping", "C:pong", "B:ping7"}));
}

TEST(Events, EmptyRecordBecomesADefaultOneAndUnheardPostsAreDropped) {
  Events bus;
  std::vector<std::string> log;
  Listener a{"A", &log};
  bus.SetEvent<Ping>(std::shared_ptr<Ping>());  // no channel: dropped
  // Passing false looks the channel up without making it, so null shows that the dropped post left
  // no channel behind.
  EXPECT_EQ(bus.Channel<Ping>(false), nullptr);
  bus.Subscribe<Ping>(&a, &Listener::OnPing);
  // With a subscriber present the empty pointer is replaced by a default Ping, hence the 7.
  bus.SetEvent<Ping>(std::shared_ptr<Ping>());
  EXPECT_EQ(log, (std::vector<std::string>{"A:ping7"}));
}

TEST(Events, InstantNotifyReplaysTheLastRecordOnlyToThoseWhoAskForIt) {
  Events bus;
  std::vector<std::string> log;
  Listener a{"A", &log}, b{"B", &log};
  Ping p;
  p.value = 3;
  // The second argument keeps the record for later subscribers even though nobody is listening
  // yet.
  bus.SetEvent<Ping>(p, true);  // no subscriber, but kept as the last event
  bus.Subscribe<Ping>(&b, &Listener::OnPing, false);
  // B passed false, so it is subscribed without hearing the kept record.
  EXPECT_TRUE(log.empty());
  bus.Subscribe<Ping>(&a, &Listener::OnPing, true);
  EXPECT_EQ(log, (std::vector<std::string>{"A:ping3"}));
  bus.Subscribe<Ping>(&a, &Listener::OnPing, true);  // already there: called again, not added
  EXPECT_EQ(log, (std::vector<std::string>{"A:ping3", "A:ping3"}));
  EXPECT_EQ(bus.Channel<Ping>(false)->Count(), 3u);  // do-nothing handler, B, A
}

TEST(Events, ArgumentlessHandlersAreDistinctWrappers) {
  Events bus;
  int calls = 0;
  // A lambda has no object and method to compare, so subscribing the same one twice gives two
  // handlers and two calls.
  auto h = [&] { ++calls; };
  bus.Subscribe<GameEvents::CollectMoney>(h);
  bus.Subscribe<GameEvents::CollectMoney>(h);
  GameEvents::CollectMoney m;
  m.Count = 5;
  bus.SetEvent<GameEvents::CollectMoney>(m);
  EXPECT_EQ(calls, 2);
}

namespace {
/// Changes the subscriptions of the channel it is called from.
struct Rewirer {
  std::string name;
  std::vector<std::string>* log;
  Events* bus;
  Listener* victim = nullptr;    ///< unsubscribed on the first call
  Listener* newcomer = nullptr;  ///< subscribed on the first call
  bool removeSelf = false;
  void OnPing(const EventPtr& e) {
    if (!As<Ping>(e)) return;
    log->push_back(name);
    // These changes hit the channel while it is still walking through its handlers.
    if (victim) bus->Unsubscribe<Ping>(victim, &Listener::OnPing);
    if (newcomer) bus->Subscribe<Ping>(newcomer, &Listener::OnPing);
    if (removeSelf) bus->Unsubscribe<Ping>(this, &Rewirer::OnPing);
    // Cleared so that the second post changes nothing further; removeSelf needs no reset, since
    // this handler is gone by then.
    victim = newcomer = nullptr;
  }
};

/// Posts a second Ping from inside the first one's delivery, once.
struct Reposter {
  Events* bus;
  bool done = false;
  void OnPing(const EventPtr& e) {
    if (done || !As<Ping>(e)) return;
    // Set before posting, because the inner Ping comes back to this same handler and would
    // otherwise repost without end.
    done = true;
    Ping inner;
    inner.value = 2;
    bus->SetEvent<Ping>(inner);
  }
};
}  // namespace

TEST(Events, HandlersChangingTheirOwnChannelDuringDeliveryAreSafe) {
  // One scenario: which changes R makes, the log of the first and of the second post, and the
  // handlers left at the end.
  struct Case {
    const char* what;
    bool removeLater, addNew, removeSelf;
    std::vector<std::string> first, second;
    std::size_t countAfter;
  };
  // A removed handler is skipped at once, even in the running delivery, while an added one waits
  // for the next post. Starting from three handlers, removing B leaves 2, adding N makes 4, and
  // doing both leaves 3.
  const Case cases[] = {
      // R sits between A and B; N is the newcomer.
      {"removes a later handler", true, false, false, {"A:ping7", "R"}, {"A:ping7", "R"}, 2},
      {"adds a handler", false, true, false, {"A:ping7", "R", "B:ping7"}, {"A:ping7", "R", "B:ping7", "N:ping7"}, 4},
      {"removes itself", false, false, true, {"A:ping7", "R", "B:ping7"}, {"A:ping7", "B:ping7"}, 2},
      {"removes a later one and adds one", true, true, false, {"A:ping7", "R"}, {"A:ping7", "R", "N:ping7"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Events bus;
    std::vector<std::string> log;
    Listener a{"A", &log}, b{"B", &log}, n{"N", &log};
    Rewirer r{"R", &log, &bus};
    if (c.removeLater) r.victim = &b;
    if (c.addNew) r.newcomer = &n;
    r.removeSelf = c.removeSelf;
    bus.Subscribe<Ping>(&a, &Listener::OnPing);
    bus.Subscribe<Ping>(&r, &Rewirer::OnPing);
    bus.Subscribe<Ping>(&b, &Listener::OnPing);
    bus.SetEvent<Ping>(Ping{});
    EXPECT_EQ(log, c.first);
    // Each post is compared on its own, first the one during which R changes things, then the one
    // after.
    log.clear();
    bus.SetEvent<Ping>(Ping{});
    EXPECT_EQ(log, c.second);
    EXPECT_EQ(bus.Channel<Ping>(false)->Count(), c.countAfter);
  }
}

TEST(Events, ANestedPostOnTheSameChannelLeavesTheOuterRecordIntact) {
  Events bus;
  std::vector<std::string> log;
  Listener a{"A", &log}, b{"B", &log};
  Reposter again{&bus};
  bus.Subscribe<Ping>(&a, &Listener::OnPing);
  bus.Subscribe<Ping>(&again, &Reposter::OnPing);
  bus.Subscribe<Ping>(&b, &Listener::OnPing);
  Ping outer;
  outer.value = 1;
  bus.SetEvent<Ping>(outer);
  // The inner record reaches everyone first; B then still hears the outer one.
  EXPECT_EQ(log, (std::vector<std::string>{"A:ping1", "A:ping2", "B:ping2", "B:ping1"}));
  // The inner post was made last, so it stays the channel's last event even though the outer
  // delivery ended later.
  EXPECT_EQ(As<Ping>(bus.Channel<Ping>(false)->LastEvent())->value, 2);
}

TEST(Events, AKeptRecordIsNotOverwrittenByTheNextPost) {
  Events bus;
  EventPtr kept;
  bus.Subscribe<Ping>(std::function<void()>([] {}));
  struct Keeper {
    EventPtr* into;
    void OnPing(const EventPtr& e) {
      // Takes the first record and ignores later ones; sharing ownership is what keeps that record
      // in use when the next post comes.
      if (!*into) *into = e;
    }
  } keeper{&kept};
  bus.Subscribe<Ping>(&keeper, &Keeper::OnPing);
  Ping p;
  p.value = 1;
  bus.SetEvent<Ping>(p);
  p.value = 2;
  bus.SetEvent<Ping>(p);
  // The channel may reuse its record between posts, but not while someone else holds it: the kept
  // one still says 1 and the last event says 2.
  EXPECT_EQ(As<Ping>(kept)->value, 1);
  EXPECT_EQ(As<Ping>(bus.Channel<Ping>(false)->LastEvent())->value, 2);
}

TEST(Events, RepeatedPostsAllocateNothing) {
  Events bus;
  std::vector<std::string> log;
  // Room for the 20 entries logged while counting, so the vector does not grow and spoil the
  // measurement.
  log.reserve(64);
  Listener a{"A", &log, &bus};
  Listener c{"C", &log, &bus};
  bus.Subscribe<Ping>(&a, &Listener::OnPingPostsPong);
  bus.Subscribe<Pong>(&c, &Listener::OnPong);
  int calls = 0;
  bus.Subscribe<GameEvents::CollectMoney>(std::function<void()>([&calls] { ++calls; }));
  GameEvents::CollectMoney money;
  money.Count = 3;
  bus.SetEvent<Ping>(Ping{});  // the first post of a channel makes its record
  bus.SetEvent<GameEvents::CollectMoney>(money);
  // Clearing a vector keeps its capacity, so the reserved room is still there.
  log.clear();
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (int i = 0; i < 10; ++i) {
    bus.SetEvent<Ping>(Ping{});
    bus.SetEvent<GameEvents::CollectMoney>(money);
  }
  // Switched off before the expectations, so their own allocations are not counted.
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count, 0);
  EXPECT_EQ(log.size(), 20u);  // A:ping and C:pong each time
  // One warm-up post and ten counted ones.
  EXPECT_EQ(calls, 11);
}
