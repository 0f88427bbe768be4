// The publisher bridge in the real game: what the booted level writes to analytics.jsonl, and a
// boot that waits for a stand-in that is ready late.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/game_app.h"
#include "content/game_scenes.h"
#include "framework/game_systems.h"
#include "level/level_driver.h"
#include "platform/device/publisher_services.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file anew on each call, so a list taken earlier does not grow as the game writes
// on. A missing file gives an empty list. A line that is not valid JSON does not throw here but
// becomes a discarded value, on which the value() lookups below would throw.
std::vector<nlohmann::json> AnalyticsLines(const fs::path& dataDir) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(dataDir / Content::AnalyticsFileName);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

int Count(const std::vector<nlohmann::json>& lines, const std::string& name) {
  int n = 0;
  for (const auto& l : lines) n += l.value("name", "") == name ? 1 : 0;
  return n;
}

TEST(AnalyticsLevel, TheBootReportsTheMainMenuOnceAndEachLinePurchaseOneLevelStarted) {
  LevelDriver::Game game(5);
  ASSERT_TRUE(game.ok) << game.error;
  const fs::path data = fs::path(game.root) / "data";
  game.Step(2);
  auto lines = AnalyticsLines(data);
  EXPECT_EQ(Count(lines, "main_menu_loaded"), 1);
  EXPECT_EQ(Count(lines, "level_started"), 0);
  game.BuyLine(0);
  game.Step(1);
  game.BuyLine(1);
  game.Step(1);
  lines = AnalyticsLines(data);
  std::vector<std::string> levels;
  for (const auto& l : lines)
    if (l.value("name", "") == "level_started") levels.push_back(l.value("level", ""));
  // Comparing the whole list checks the number of reports, their order and their level names in
  // one go.
  EXPECT_EQ(levels, (std::vector<std::string>{"Bicycle Assembly Line", "Motocycle Assembly Line"}));
  EXPECT_EQ(Count(lines, "main_menu_loaded"), 1);
  // Reported at the game time of the purchase, after the boot's report.
  EXPECT_GT(lines.back()["time"].get<double>(), lines.front()["time"].get<double>());
}

TEST(AnalyticsLevel, TheBootWaitsInTheBootSceneForADelayedStandIn) {
  char tmpl[] = "/tmp/factory-delay-XXXXXX";
  // mkdtemp writes the final name over the X characters, which is why the template is a writable
  // array and is copied to root only afterwards.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  GameFramework::GameSystems::ResetForTests();
  Content::GameOptions options;
  options.dataDir = root + "/data";
  options.assetsDir = FACTORY_SOURCE_DIR "/assets";
  options.publisherDelay = 2.0;
  std::string error;
  ASSERT_TRUE(Content::PrepareGame(options, &error)) << error;
  {
    // The world lives in an inner block so that it is destroyed before the game is shut down and
    // its data folder removed.
    Engine::World world;
    world.Module<Engine::Input>();
    world.Module<Engine::UiSystem>().SetScreenSize(540, 960);
    Content::RegisterScenes(world);
    Content::StartGame(world);
    // Negative means not loaded yet. The loop gives up after 240 frames, 4 seconds of game time or
    // twice the delay, so a boot that never finishes fails the checks below instead of hanging.
    double loadedAt = -1;
    for (int i = 0; i < 4 * 60 && loadedAt < 0; ++i) {
      world.Step(1.0 / 60);
      if (world.ActiveSceneName() == "FactoryLevel") loadedAt = world.TimeSinceStart();
    }
    // The tolerance absorbs the rounding of adding up 1/60 about 120 times. The upper bound leaves
    // 0.1 s, six frames, for the level to come up once the wait is over.
    EXPECT_GE(loadedAt, 2.0 - 1e-6);
    EXPECT_LT(loadedAt, 2.0 + 0.1);
    world.Step(1.0 / 60);
    EXPECT_TRUE(Content::LevelStarted());
  }
  Content::ShutdownGame();
  fs::remove_all(root);
}

}  // namespace
