// The autopilot plays the real program headless from a fresh data folder and keeps the open
// lines running: they build products and get repaired when they break.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct GameRun {
  int status = -1;
  std::string output;
  nlohmann::json summary;
};

GameRun RunGame(const std::string& flags) {
  GameRun run;
  char tmpl[] = "/tmp/factory-autopilot-XXXXXX";
  if (!mkdtemp(tmpl)) return run;
  const std::string dir = tmpl;
  const std::string command = std::string("'") + FACTORY_GAME_EXE + "' --headless --summary --data-dir '" + dir + "' " + flags + " 2>&1";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[8192];
    while (std::fgets(line, sizeof line, pipe)) {
      run.output += line;
      if (line[0] == '{') run.summary = nlohmann::json::parse(line, nullptr, false);
    }
    run.status = pclose(pipe);
  }
  std::filesystem::remove_all(dir);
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
  EXPECT_FALSE(run.summary["lines"]["motorcycle"]["open"].get<bool>());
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
  }
}

TEST(AutopilotRun, AnUnknownPresetIsRefusedWithTheNamesThereAre) {
  const GameRun run = RunGame("--preset 'No such preset' --frames 1");
  EXPECT_EQ(WEXITSTATUS(run.status), 2) << run.output;
  EXPECT_NE(run.output.find("\"Bicycle line open\""), std::string::npos) << run.output;
}
