// A game started from a preset can be played on: the stage record agrees with the lines the
// preset opens, so after a restart the stage bar counts the last open line's products and the
// next line's button comes up when they are done.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct RestartRun {
  int status = -1;
  std::string output;
  nlohmann::json summary;
};

RestartRun RunIn(const std::string& dir, const std::string& flags) {
  RestartRun run;
  const std::string command =
      std::string("'") + FACTORY_GAME_EXE + "' --headless --summary --data-dir '" + dir + "' " + flags + " 2>&1";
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

/// Game seconds of the milestone line "<what> at M:SS game time" in `output`, or -1.
int SecondsOf(const std::string& output, const std::string& what) {
  const std::size_t at = output.find(what + " at ");
  if (at == std::string::npos) return -1;
  int m = 0, sec = 0;
  if (std::sscanf(output.c_str() + at + what.size() + 4, "%d:%d", &m, &sec) != 2) return -1;
  return m * 60 + sec;
}

TEST(PresetRestart, AfterAPresetAndARestartTheAutopilotBuysTheNextLine) {
  struct Case {
    const char* preset;
    const char* stageDone;  ///< the last open line's stage
    const char* nextLine;
    const char* goal;
  };
  for (const Case c : {Case{"Bicycle line open", "bicycle stage done", "motorcycle line bought", "stage:motorcycle"},
                       Case{"Bicycle and motorcycle lines open", "motorcycle stage done", "old-car line bought",
                            "stage:oldCar"}}) {
    SCOPED_TRACE(c.preset);
    char tmpl[] = "/tmp/factory-preset-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string preset = std::string("--preset '") + c.preset + "' --autopilot --seed 3 ";
    // Played through once to learn when the stage is done and when the next line is bought.
    const RestartRun through = RunIn(dir + "/through", preset + "--until " + c.goal + " --seconds 2400");
    ASSERT_EQ(WEXITSTATUS(through.status), 0) << through.output;
    const int done = SecondsOf(through.output, c.stageDone), bought = SecondsOf(through.output, c.nextLine);
    ASSERT_GT(done, 0) << through.output;
    ASSERT_GT(bought, done + 1) << "the next line is bought as the stage is done: no moment to stop between\n"
                                << through.output;
    // Stopped between the two, as a phone ends the app: the stage done, the next line unpaid.
    const RestartRun stopped =
        RunIn(dir, preset + "--until " + c.goal + " --seconds " + std::to_string((done + bought) / 2));
    ASSERT_EQ(WEXITSTATUS(stopped.status), 3) << stopped.output;  // the goal not reached yet
    ASSERT_NE(stopped.output.find(c.stageDone), std::string::npos) << stopped.output;
    ASSERT_EQ(stopped.output.find(c.nextLine), std::string::npos) << stopped.output;
    // The restart, on the stored progress only.
    const RestartRun next = RunIn(dir, std::string("--autopilot --until ") + c.goal + " --seconds 1200 --seed 3");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(WEXITSTATUS(next.status), 0) << next.output;
    EXPECT_NE(next.output.find(std::string("goal ") + c.goal + " reached"), std::string::npos) << next.output;
  }
}

}  // namespace
