/*
 * Checks which reports reach the publisher services when the game starts, a line is bought or a
 * tutorial runs. TarselAnalytics listens on the bus and turns events into JSON lines, which the
 * tests read back in a short text form. The last two tests drive TarselStartup instead, which
 * waits until the services are ready, flags the receiver on its object and starts the reporting.
 * The services are one shared instance, so the fixture clears their reports and delay before each
 * test.
 */
#include "feedback/tarsel_analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "feedback/tarsel_startup.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/sdk_initialize_receiver.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/publisher_services.h"

namespace {

using namespace GameFramework;
using Engine::PublisherServices;

class TarselAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    GameSystems::Services()->Register<Events>(&bus);
    PublisherServices::Instance().SetReportFile({});
    PublisherServices::Instance().SetReadyDelay(0);
    // The instance outlives each test, so reports from an earlier one would otherwise show up in
    // this one.
    PublisherServices::Instance().ClearReports();
  }
  // A delay set by one test must not hold back whatever uses the shared instance next.
  void TearDown() override { PublisherServices::Instance().SetReadyDelay(0); }
  /// The names (and level or step) of the reports so far.
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const std::string& line : PublisherServices::Instance().Reports()) {
      auto j = nlohmann::json::parse(line);
      // The conversion throws if the name is missing or not a string, so a malformed report fails
      // the test.
      std::string s = j["name"];
      if (j.contains("level")) s += ":" + j["level"].get<std::string>();
      if (j.contains("step")) s += ":" + std::to_string(j["step"].get<int>());
      out.push_back(s);
    }
    return out;
  }
  Events bus;  // outlives the world, as the boot's bus outlives the bridge
  Engine::World world;
};

TEST_F(TarselAnalyticsTest, InitializeReportsTheMainMenuOnce) {
  TarselAnalytics analytics;
  analytics.Initialize();
  EXPECT_EQ(Reports(), std::vector<std::string>{"main_menu_loaded"});
}

TEST_F(TarselAnalyticsTest, EachLinePurchaseReportsOneLevelStartedWithTheLinesKeyName) {
  TarselAnalytics analytics;
  analytics.Initialize();
  for (const char* key : {"Bicycle Assembly Line", "Motocycle Assembly Line", "OldCar Assembly Line"}) {
    GameEvents::AssembleLineBuy e;
    e.KeyName = key;
    bus.SetEvent(e);
  }
  EXPECT_EQ(Reports(), (std::vector<std::string>{"main_menu_loaded", "level_started:Bicycle Assembly Line",
                                                 "level_started:Motocycle Assembly Line",
                                                 "level_started:OldCar Assembly Line"}));
}

TEST_F(TarselAnalyticsTest, TheBuildMessageTutorialReportsTwoStartsWithItsNumberAndOneCompletion) {
  TarselAnalytics analytics;
  analytics.Initialize();
  // Drops the main menu report, leaving just the tutorial's own lines to compare.
  PublisherServices::Instance().ClearReports();
  // What the build-message tutorial posts: its start when shown, again when it moves to its
  // second step, and its end (whose number is not reported).
  GameEvents::StartTutorial start;
  start.TutorialNumber = 2;
  bus.SetEvent(start);
  // The same record is posted twice on purpose: starts are not merged, so two reports are
  // expected.
  bus.SetEvent(start);
  GameEvents::EndTutorial end;
  end.TutorialNumber = 2;
  bus.SetEvent(end);
  EXPECT_EQ(Reports(), (std::vector<std::string>{"tutorial_step_started:2", "tutorial_step_started:2",
                                                 "tutorial_step_completed"}));
}

TEST_F(TarselAnalyticsTest, NothingIsReportedOnceDestroyed) {
  {
    TarselAnalytics analytics;
    analytics.Initialize();
  }
  // Removes what Initialize reported, so anything found below must come from the dead object's
  // subscriptions.
  PublisherServices::Instance().ClearReports();
  bus.SetEvent(GameEvents::AssembleLineBuy{});
  bus.SetEvent(GameEvents::EndTutorial{});
  EXPECT_TRUE(Reports().empty());
}

// Records whether the flag was set and in which frame. Nothing hands it to TarselStartup, which
// has to find it through the interface on the shared game object.
struct Receiver final : Engine::Component, ISDKInitializeReceiver {
  void SetSDKInitialized(bool value) override {
    initialized = value;
    frameSet = Engine::World::Current().FrameCount();
  }
  bool initialized = false;
  // Stays -1 until the flag is set, which no real frame count can match.
  long frameSet = -1;
};

TEST_F(TarselAnalyticsTest, StartupSetsTheFlagInItsStartWhenTheServicesAreReady) {
  auto* go = Engine::GameObject::Create("Boot");
  auto* receiver = go->AddComponent<Receiver>();
  go->AddComponent<TarselStartup>();
  world.Step(1.0 / 60);
  EXPECT_TRUE(receiver->initialized);
  // With no delay the flag arrives within the very first step, not one frame later.
  EXPECT_EQ(receiver->frameSet, 1);
  // Nothing here calls Initialize directly, so this report shows that startup does it.
  EXPECT_EQ(Reports(), std::vector<std::string>{"main_menu_loaded"});
}

TEST_F(TarselAnalyticsTest, StartupWaitsForADelayedStandIn) {
  PublisherServices::Instance().SetReadyDelay(0.5);
  // Called for its effect on the world alone; the result is not used.
  world.Module<Engine::PublisherServicesPump>();
  auto* go = Engine::GameObject::Create("Boot");
  auto* receiver = go->AddComponent<Receiver>();
  go->AddComponent<TarselStartup>();
  // 20 frames are 0.33 s, short of the 0.5 s delay; the next 20 bring it to 0.67 s.
  for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);
  EXPECT_FALSE(receiver->initialized);
  for (int i = 0; i < 20; ++i) world.Step(1.0 / 60);
  EXPECT_TRUE(receiver->initialized);
  // 0.5 s at 60 frames a second is frame 30.
  EXPECT_EQ(receiver->frameSet, 30);
}

}  // namespace
