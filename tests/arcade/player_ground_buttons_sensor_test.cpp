/*
 * Tests paying for a purchase by standing on its button: a ring fills for half a second, then
 * coins go from the wallet to the price in instalments 0.3 s apart. The tests call the sensor's
 * EnterObstacle and ExitObstacle directly, so no positions or colliders matter here. A fake wallet
 * and a fake controller record what was paid, and a fake velocity tells the sensor whether the
 * player stands or walks.
 */
#include "arcade/player_ground_buttons_sensor.h"

#include <gtest/gtest.h>

#include <vector>

#include "arcade_test_support.h"
#include "persistence/game_coins.h"

using namespace IdleArcadeFramework;
using namespace IdleArcadeFramework::Player;
using namespace ArcadeTest;

namespace {
struct Wallet : GameFramework::IGameCoins {
  int coins = 0;
  int Coins() const override { return coins; }
  void SetCoins(int c) override { coins = c; }
};
struct BuyController : Engine::Component, IBuyButtonController {
  int price = 0;
  std::vector<int> paid;
  // Starts below the ring's range, so a test can tell a ring that was emptied to 0 from one that
  // was never reported.
  float progress = -1;
  std::int32_t Price() const override { return price; }
  void SetPrice(std::int32_t p) override {
    // SetPrice receives the price still owed, so the instalment is the drop from the old price; it
    // has to be recorded before the old price is overwritten.
    paid.push_back(price - p);
    price = p;
  }
  void SetProgress(float p) override { progress = p; }
};
struct GroundButtonsScene {
  GroundButtonsScene(int price, int coins) {
    Build b(world);
    auto* player = Engine::GameObject::Create("Worker");
    speed = player->AddComponent<FakeVelocity>();
    sensor = player->AddComponent<PlayerGroundButtonsSensor>();
    wallet.coins = coins;
    sensor->SetPlayerData(&wallet);
    auto* go = Engine::GameObject::Create("BuyButton");
    controller = go->AddComponent<BuyController>();
    controller->price = price;
    button = go->AddComponent<GroundButton<IBuyButtonController>>();
    button->_controller = controller;
    playerGo = player;
  }
  Engine::World world;
  Wallet wallet;
  FakeVelocity* speed;
  PlayerGroundButtonsSensor* sensor;
  BuyController* controller;
  GroundButton<IBuyButtonController>* button;
  Engine::GameObject* playerGo;
};
}  // namespace

TEST(PlayerGroundButtonsSensor, InstalmentPlans) {
  struct Case {
    int price, coins;
    std::vector<int> instalments;
    int priceLeft, coinsLeft;
  };
  // An instalment is a tenth of what can be paid, the smaller of price and coins, rounded down but
  // at least 1, and the last one takes the remainder. A price of 95 gives ten of 9 and then 5; 29
  // gives fourteen of 2 and then 1; 7 coins against 100 give seven of 1. With no coins or no
  // price, nothing is paid.
  const Case cases[] = {
      {100, 500, std::vector<int>(10, 10), 0, 400},
      {95, 1000, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 5}, 0, 905},
      {100, 7, std::vector<int>(7, 1), 93, 0},
      {3, 1000, {1, 1, 1}, 0, 997},
      {29, 1000, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, 0, 971},
      {50, 0, {}, 50, 0},
      {0, 50, {}, 0, 50},
  };
  for (const Case& c : cases) {
    GroundButtonsScene s(c.price, c.coins);
    s.sensor->EnterObstacle(s.button);
    // Just short of the 0.5 s hold, so the ring is about nine tenths full. It fills even in the
    // cases that end up paying nothing.
    Seconds(s.world, 0.45);
    EXPECT_TRUE(s.controller->paid.empty());  // the ring fills first
    EXPECT_GT(s.controller->progress, 0.8f);
    // The longest plan has 15 instalments and ends about 0.5 + 14 * 0.3 = 4.7 s after the enter;
    // this wait reaches 5.35 s.
    Seconds(s.world, 0.1 + 0.3 * 16);
    EXPECT_EQ(s.controller->paid, c.instalments) << c.price << "/" << c.coins;
    EXPECT_EQ(s.controller->price, c.priceLeft);
    EXPECT_EQ(s.wallet.coins, c.coinsLeft);
    EXPECT_FALSE(s.sensor->IsPaying());
  }
}

TEST(PlayerGroundButtonsSensor, InstalmentsComeThreeTenthsApart) {
  GroundButtonsScene s(100, 500);
  const double entered = s.world.TimeSinceStart();
  s.sensor->EnterObstacle(s.button);
  std::vector<double> at;
  while (s.world.TimeSinceStart() < entered + 5) {
    const auto before = s.controller->paid.size();
    s.world.Step(kFrame);
    if (s.controller->paid.size() != before) at.push_back(s.world.TimeSinceStart());
  }
  ASSERT_EQ(at.size(), 10u);
  // Payments can only fall on whole frames, so the times are compared with a tolerance of one and
  // a half frames.
  EXPECT_NEAR(at[0] - entered, 0.5, 1.5 * kFrame);
  for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.3, 1.5 * kFrame);
}

TEST(PlayerGroundButtonsSensor, WalkingOffAfterFourInstalmentsKeepsThemAndTheNextVisitPaysTheRest) {
  GroundButtonsScene s(100, 500);
  s.sensor->EnterObstacle(s.button);
  ASSERT_TRUE(Until(s.world, [&] { return s.controller->paid.size() == 4u; }));
  s.sensor->ExitObstacle(s.button);
  EXPECT_EQ(s.controller->price, 60);
  EXPECT_EQ(s.wallet.coins, 460);
  EXPECT_EQ(s.controller->progress, 0.0f);
  // Longer than three instalment gaps, so a payment loop that survived the exit would show up in
  // the price.
  Seconds(s.world, 1);
  EXPECT_EQ(s.controller->price, 60);
  // Next visit: come back and stand.
  s.controller->paid.clear();
  s.sensor->EnterObstacle(s.button);
  Seconds(s.world, 0.6 + 0.3 * 12);
  // The plan is worked out anew on each visit: 60 left gives ten instalments of 6, not six of the
  // earlier 10.
  EXPECT_EQ(s.controller->paid, std::vector<int>(10, 6));
  EXPECT_EQ(s.controller->price, 0);
  EXPECT_EQ(s.wallet.coins, 400);
}

TEST(PlayerGroundButtonsSensor, LeavingDuringTheHoldPaysNothingAndEmptiesTheRing) {
  GroundButtonsScene s(100, 500);
  s.sensor->EnterObstacle(s.button);
  Seconds(s.world, 0.3);
  s.sensor->ExitObstacle(s.button);
  Seconds(s.world, 1);
  EXPECT_TRUE(s.controller->paid.empty());
  EXPECT_EQ(s.controller->progress, 0.0f);
}

TEST(PlayerGroundButtonsSensor, WalkingOnTheButtonStopsThePaymentBetweenInstalments) {
  GroundButtonsScene s(100, 500);
  s.sensor->EnterObstacle(s.button);
  // Two frames past the hold, enough for the first instalment to go through before the player
  // starts walking. No ExitObstacle follows, so the speed alone has to stop the payment.
  Seconds(s.world, 0.5 + 2 * kFrame);
  s.speed->speed = 3;
  Seconds(s.world, 0.5);
  const auto paid = s.controller->paid.size();
  EXPECT_GE(paid, 1u);
  // The exact count depends on when the walking is noticed, so a range is accepted; what matters
  // is that it stays the same over the next 2 s.
  EXPECT_LE(paid, 3u);
  Seconds(s.world, 2);
  EXPECT_EQ(s.controller->paid.size(), paid);
  EXPECT_EQ(s.controller->progress, 0.0f);
  // No coin is lost or made: what left the wallet equals what came off the price.
  EXPECT_EQ(s.wallet.coins + (100 - s.controller->price), 500);
}
