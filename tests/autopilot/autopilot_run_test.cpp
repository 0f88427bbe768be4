// The autopilot plays the real program headless from a fresh data folder and keeps the open
// lines running: they build products, get repaired when they break, and sell what they build
// to the clients at their shops; the coins earned are stored for the next run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct GameRun {
  int status = -1;
  std::string output;
  nlohmann::json summary;
};

std::string NewDataFolder() {
  char tmpl[] = "/tmp/factory-autopilot-XXXXXX";
  return mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}

/// Runs the program on the data folder `dir`, which it keeps.
GameRun RunGameIn(const std::string& dir, const std::string& flags) {
  GameRun run;
  if (dir.empty()) return run;
  const std::string command = std::string("'") + FACTORY_GAME_EXE + "' --headless --summary --data-dir '" + dir + "' " + flags + " 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[8192];
    while (std::fgets(line, sizeof line, pipe)) {
      run.output += line;
      if (line[0] == '{') run.summary = nlohmann::json::parse(line, nullptr, false);
    }
    run.status = pclose(pipe);
  }
  return run;
}

/// Runs the program on a fresh data folder, removed afterwards.
GameRun RunGame(const std::string& flags) {
  const std::string dir = NewDataFolder();
  GameRun run = RunGameIn(dir, flags);
  if (!dir.empty()) std::filesystem::remove_all(dir);
  return run;
}

}  // namespace

TEST(AutopilotRun, KeepsTheBicycleLineBuildingAndRepairsItWhenItBreaks) {
  const GameRun run = RunGame("--preset 'Bicycle line open' --autopilot --seconds 600 --seed 3");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(run.summary.is_object()) << run.output;
  const auto& bicycle = run.summary["lines"]["bicycle"];
  EXPECT_TRUE(bicycle["open"].get<bool>()) << run.output;
  EXPECT_GE(bicycle["built"].get<int>(), 20) << run.output;
  EXPECT_GE(bicycle["repairs"].get<int>(), 1) << run.output;
  // Its stage done within the time, the bicycle line's earnings bought the motorcycle line.
  EXPECT_TRUE(run.summary["lines"]["motorcycle"]["open"].get<bool>()) << run.output;
  EXPECT_GE(run.summary["autopilot"]["lines_bought"].get<int>(), 1) << run.output;
  EXPECT_GE(bicycle["sold"].get<int>(), 1) << run.output;
}

TEST(AutopilotRun, KeepsAllThreeLinesBuildingAndRepaired) {
  const GameRun run = RunGame("--preset 'All lines open' --autopilot --seconds 900 --seed 3");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(run.summary.is_object()) << run.output;
  for (const char* name : {"bicycle", "motorcycle", "oldCar"}) {
    const auto& line = run.summary["lines"][name];
    EXPECT_TRUE(line["open"].get<bool>()) << name;
    EXPECT_GE(line["built"].get<int>(), 1) << name << "\n" << run.output;
    EXPECT_GE(line["repairs"].get<int>(), 1) << name << "\n" << run.output;
    EXPECT_GE(line["sold"].get<int>(), 1) << name << "\n" << run.output;
  }
}

TEST(AutopilotRun, SellsBicyclesAndTheNextRunStartsWithTheCoinsItEndedWith) {
  const std::string dir = NewDataFolder();
  ASSERT_FALSE(dir.empty());
  const GameRun run = RunGameIn(dir, "--preset 'Bicycle line open' --autopilot --seconds 600 --seed 4");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_TRUE(run.summary.is_object()) << run.output;
  EXPECT_GE(run.summary["lines"]["bicycle"]["sold"].get<int>(), 15) << run.output;
  const int coins = run.summary["coins"].get<int>();
  EXPECT_GT(coins, 0) << "the money piles were never taken\n" << run.output;
  // No preset: the second run restores what the first one stored.
  const GameRun next = RunGameIn(dir, "--frames 1");
  std::filesystem::remove_all(dir);
  ASSERT_EQ(next.status, 0) << next.output;
  ASSERT_TRUE(next.summary.is_object()) << next.output;
  EXPECT_EQ(next.summary["coins"].get<int>(), coins) << next.output;
  EXPECT_TRUE(next.summary["lines"]["bicycle"]["open"].get<bool>()) << next.output;
}

TEST(AutopilotRun, AnUnknownPresetIsRefusedWithTheNamesThereAre) {
  const GameRun run = RunGame("--preset 'No such preset' --frames 1");
  EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
  EXPECT_NE(run.output.find("\"Bicycle line open\""), std::string::npos) << run.output;
}

TEST(AutopilotRun, FromAFreshSaveBuysEveryLineInTurnAndStopsAtTheGoal) {
  // The bicycle line from the start coins, then each next line once its stage is done and the
  // earnings cover it; the run ends the moment the old-car line opens.
  const std::string dir = NewDataFolder();
  ASSERT_FALSE(dir.empty());
  const GameRun run = RunGameIn(dir, "--autopilot --until all-lines --seconds 7200 --seed 7");
  // The publisher stand-in's report file: the boot once, one level-started per line bought, and
  // between the first two the first line's tutorial the pilot followed: the two main steps, the
  // pay step and the build message (two starts, one completion), the full parking row.
  std::vector<std::string> reports;
  {
    std::ifstream in(std::filesystem::path(dir) / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      const auto j = nlohmann::json::parse(line, nullptr, false);
      reports.push_back(j.value("name", "?") + (j.contains("level") ? " " + j.value("level", "") : ""));
    }
  }
  std::filesystem::remove_all(dir);
  EXPECT_EQ(reports, (std::vector<std::string>{"main_menu_loaded", "level_started Bicycle Assembly Line",
                                               "tutorial_step_started", "tutorial_step_completed",
                                               "tutorial_step_started", "tutorial_step_completed",
                                               "tutorial_step_started", "tutorial_step_started", "tutorial_step_completed",
                                               "tutorial_step_started", "tutorial_step_completed",
                                               "level_started Motocycle Assembly Line",
                                               "level_started OldCar Assembly Line"}));
  ASSERT_EQ(WEXITSTATUS(run.status), 0) << run.output;
  ASSERT_TRUE(run.summary.is_object()) << run.output;
  for (const char* name : {"bicycle", "motorcycle", "oldCar"}) EXPECT_TRUE(run.summary["lines"][name]["open"].get<bool>()) << name;
  const std::size_t bicycle = run.output.find("bicycle line bought at ");
  const std::size_t motorcycle = run.output.find("motorcycle line bought at ");
  const std::size_t oldCar = run.output.find("old-car line bought at ");
  ASSERT_NE(oldCar, std::string::npos) << run.output;
  EXPECT_LT(bicycle, motorcycle);
  EXPECT_LT(motorcycle, oldCar);
  EXPECT_NE(run.output.find("goal all-lines reached at "), std::string::npos) << run.output;
  EXPECT_LT(run.summary["game_seconds"].get<double>(), 7200.0);
  EXPECT_GE(run.summary["autopilot"]["popups_closed"].get<int>(), 2) << run.output;
  EXPECT_EQ(run.summary["autopilot"]["lines_bought"].get<int>(), 3) << run.output;
  EXPECT_TRUE(run.summary["tutorial"]["main_done"].get<bool>()) << run.output;
  EXPECT_TRUE(run.summary["tutorial"]["full_park_done"].get<bool>()) << run.output;
  EXPECT_EQ(run.summary["tutorial"]["running"].get<std::string>(), "none") << run.output;
  // Upgrades were bought along the way, never from the coins kept for the next line: each line
  // is paid off within half a minute of its stage being done (the walk and the instalments).
  EXPECT_GE(run.summary["autopilot"]["upgrades"].get<int>(), 1) << run.output;
  auto secondsOf = [&](const std::string& what) {
    const std::size_t at = run.output.find(what + " at ");
    int m = -1, s = -1;
    if (at == std::string::npos || std::sscanf(run.output.c_str() + at + what.size() + 4, "%d:%d", &m, &s) != 2) return -1;
    return m * 60 + s;
  };
  for (const auto& [stage, line] : {std::pair<std::string, std::string>{"bicycle stage done", "motorcycle line bought"},
                                    {"motorcycle stage done", "old-car line bought"}}) {
    const int done = secondsOf(stage), bought = secondsOf(line);
    ASSERT_GE(done, 0) << stage << "\n" << run.output;
    EXPECT_GE(bought, done) << run.output;
    EXPECT_LE(bought - done, 30) << line << "\n" << run.output;
  }
}
