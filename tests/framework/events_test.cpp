#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/events.h"
#include "framework/game_events.h"

using namespace GameFramework;

namespace {
struct Ping : EventRecord {
  int value = 7;
};
struct Pong : EventRecord {};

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
  EXPECT_EQ(bus.Channel<Ping>(false), nullptr);
  bus.Subscribe<Ping>(&a, &Listener::OnPing);
  bus.SetEvent<Ping>(std::shared_ptr<Ping>());
  EXPECT_EQ(log, (std::vector<std::string>{"A:ping7"}));
}

TEST(Events, InstantNotifyReplaysTheLastRecordOnlyToThoseWhoAskForIt) {
  Events bus;
  std::vector<std::string> log;
  Listener a{"A", &log}, b{"B", &log};
  Ping p;
  p.value = 3;
  bus.SetEvent<Ping>(p, true);  // no subscriber, but kept as the last event
  bus.Subscribe<Ping>(&b, &Listener::OnPing, false);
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
  auto h = [&] { ++calls; };
  bus.Subscribe<GameEvents::CollectMoney>(h);
  bus.Subscribe<GameEvents::CollectMoney>(h);
  GameEvents::CollectMoney m;
  m.Count = 5;
  bus.SetEvent<GameEvents::CollectMoney>(m);
  EXPECT_EQ(calls, 2);
}
