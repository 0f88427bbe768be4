/*
 * Checks that game events posted on the bus become vibration patterns. The fixture registers a
 * bus, then builds GameHaptic over a real HapticService whose backend records patterns instead of
 * playing them. An event thus travels from the bus through GameHaptic and the service to the
 * backend, where the tests read it back. The service's enabled switch and playing flag are checked
 * along the same path.
 */
#include "feedback/game_haptic.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/haptic_service.h"

namespace {

using namespace GameFramework;
using Engine::HapticType;

class GameHapticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    // GameHaptic is handed the service but not the bus, so the bus has to be registered before
    // GameHaptic is built.
    GameSystems::Services()->Register<Events>(&bus);
    haptic = std::make_unique<GameHaptic>(&service);
  }
  Engine::World world;
  Events bus;
  Engine::NullHapticsBackend backend;
  Engine::HapticService service{&backend};
  // Declared last and so destroyed first, while the bus and the service are still there.
  std::unique_ptr<GameHaptic> haptic;
};

TEST_F(GameHapticTest, EachGameEventPlaysItsPattern) {
  const std::pair<const char*, std::function<void()>> posts[] = {
      {"ButtonBuyOpen", [&] { bus.SetEvent(GameEvents::ButtonBuyOpen{}); }},
      {"AssembleLineBuy", [&] { bus.SetEvent(GameEvents::AssembleLineBuy{}); }},
      {"StageProgressDone", [&] { bus.SetEvent(GameEvents::StageProgressDone{}); }},
      {"ProductBuild", [&] { bus.SetEvent(GameEvents::ProductBuild{}); }},
      {"CollectMoney", [&] { bus.SetEvent(GameEvents::CollectMoney{}); }},
      {"UnloadItem", [&] { bus.SetEvent(GameEvents::UnloadItem{}); }},
  };
  // Matched to posts by index, so the two arrays must keep the same order.
  const HapticType expected[] = {HapticType::Success,     HapticType::Success,      HapticType::Success,
                                 HapticType::LightImpact, HapticType::MediumImpact, HapticType::LightImpact};
  for (std::size_t i = 0; i < std::size(posts); ++i) {
    // Without this the record would still hold the patterns of earlier events. The playing flag is
    // left alone, so later events also show that an unfinished pattern does not block the next.
    backend.Clear();
    posts[i].second();
    EXPECT_EQ(backend.Played(), std::vector<HapticType>{expected[i]}) << posts[i].first;
  }
}

TEST_F(GameHapticTest, TheStageCompletingProductTapsLightlyThenPlaysSuccess) {
  bus.SetEvent(GameEvents::ProductBuild{});
  bus.SetEvent(GameEvents::StageProgressDone{});
  EXPECT_EQ(backend.Played(), (std::vector<HapticType>{HapticType::LightImpact, HapticType::Success}));
  EXPECT_TRUE(service.IsPlaying());
  // The flag stays up until the backend says the pattern has ended; no time passes here to end it.
  backend.FinishPlaying();
  EXPECT_FALSE(service.IsPlaying());
}

TEST_F(GameHapticTest, EveryEventPlaysEvenInQuickSuccession) {
  for (int i = 0; i < 10; ++i) bus.SetEvent(GameEvents::UnloadItem{});
  EXPECT_EQ(backend.Played().size(), 10u);
}

TEST_F(GameHapticTest, DisabledPlaysNothingAndLeavesThePlayingFlagAsItWas) {
  service.SetEnabled(false);
  bus.SetEvent(GameEvents::CollectMoney{});
  bus.SetEvent(GameEvents::AssembleLineBuy{});
  EXPECT_TRUE(backend.Played().empty());
  EXPECT_FALSE(service.IsPlaying());
  // Playing when switched off: the flag is not touched by the refused requests.
  service.SetEnabled(true);
  // This request is accepted and raises the flag; the one after switching off is refused, which
  // leaves one pattern played and the flag still up.
  bus.SetEvent(GameEvents::ProductBuild{});
  service.SetEnabled(false);
  bus.SetEvent(GameEvents::ProductBuild{});
  EXPECT_TRUE(service.IsPlaying());
  EXPECT_EQ(backend.Played().size(), 1u);
}

TEST_F(GameHapticTest, UnsubscribesWhenDestroyed) {
  // The bus outlives GameHaptic here, so a subscription left behind would still be called by the
  // next post.
  haptic.reset();
  bus.SetEvent(GameEvents::CollectMoney{});
  EXPECT_TRUE(backend.Played().empty());
}

}  // namespace
