// The game program as a user starts it: one running copy per data folder, a read-only save
// played on, no window without a display, the frame limits and the summary line.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/pref_store.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayerKey = "PlayerDataKey";

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// factory-game started with `args`, its output going to files in `outDir`.
class Game {
 public:
  /// `unprivileged`: as root, run as an ordinary user so that file permissions apply.
  Game(const std::vector<std::string>& args, const fs::path& outDir, bool unprivileged = false)
      : _out(outDir / "stdout"), _err(outDir / "stderr") {
    fs::remove(_out);
    fs::remove(_err);
    _pid = fork();
    if (_pid != 0) return;
    int out = open(_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      _exit(125);
    std::vector<char*> argv{const_cast<char*>(FACTORY_GAME_EXE)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(FACTORY_GAME_EXE, argv.data());
    _exit(127);
  }
  ~Game() {
    if (_pid > 0 && !_done) {
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
  }
  /// Waits for the end; the exit code, or -1 when it did not exit normally.
  int Wait() {
    if (!_done) {
      waitpid(_pid, &_status, 0);
      _done = true;
    }
    return WIFEXITED(_status) ? WEXITSTATUS(_status) : -1;
  }
  void Terminate() { kill(_pid, SIGTERM); }
  std::string Out() const { return ReadAll(_out); }
  std::string Err() const { return ReadAll(_err); }

 private:
  fs::path _out, _err;
  pid_t _pid = -1;
  int _status = 0;
  bool _done = false;
};

class FactoryGame : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/factory-game-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    chmod(root.c_str(), 0755);  // an unprivileged run must reach the data folder
    data = (root / "data").string();
  }
  void TearDown() override {
    for (const auto& e : fs::recursive_directory_iterator(root))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }
  std::vector<std::string> Args(const char* seconds) const {
    return {"--headless", "--seconds", seconds, "--summary", "--data-dir", data, "--assets-dir",
            FACTORY_SOURCE_DIR "/assets"};
  }
  /// factory-game run to its end on this data folder and the shipped assets.
  TestSupport::ProgramRun Run(std::vector<std::string> args, const TestSupport::ProgramEnvironment& env = {}) const {
    args.insert(args.end(), {"--data-dir", data, "--assets-dir", FACTORY_SOURCE_DIR "/assets"});
    return TestSupport::RunProgram(FACTORY_GAME_EXE, args, env);
  }
  /// The summary: the last line of standard output.
  static nlohmann::json Summary(const TestSupport::ProgramRun& run) {
    std::string text = run.out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    auto json = nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << run.out << run.err;
    return json;
  }
  static int StartCoins() {
    std::ifstream in(FACTORY_SOURCE_DIR "/assets/Settings/GameBalance.json");
    return nlohmann::json::parse(in)["_playerStartCoins"].get<int>();
  }
  /// Whether some process holds the data folder, as another process would see it.
  bool FolderHeld() const {
    int fd = open((fs::path(data) / Engine::PrefStore::kLockFileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
  }
  fs::path root;
  std::string data;
};

TEST_F(FactoryGame, ASecondCopyOnTheSameDataFolderRefusesToStartAndNamesTheFolder) {
  fs::create_directories(root / "first");
  fs::create_directories(root / "second");
  Game first(Args("1000000"), root / "first");  // runs until told to stop
  bool held = false;
  for (int i = 0; i < 600 && !held; ++i) {
    held = FolderHeld();
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(held) << "the first copy never took the folder: " << first.Err();

  Game second(Args("1"), root / "second");
  EXPECT_NE(second.Wait(), 0);
  const std::string err = second.Err();
  EXPECT_NE(err.find(data), std::string::npos) << err;
  EXPECT_NE(err.find("another running copy"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(second.Out(), "");  // it never played

  first.Terminate();
  EXPECT_EQ(first.Wait(), 0) << first.Err();
  // Once the first copy has gone, the folder is free again.
  Game third(Args("1"), root / "second");
  EXPECT_EQ(third.Wait(), 0) << third.Err();
}

TEST_F(FactoryGame, AReadOnlySaveIsPlayedOnAndSaidOnceToBeUnsaved) {
  struct Case {
    const char* what;
    bool folderReadOnly;
  };
  const Case cases[] = {
      {"read-only folder and file", true},
      {"read-only file in a writable folder", false},
  };
  fs::create_directories(root / "out");
  chmod((root / "out").c_str(), 0777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data);
    {
      Game setup(Args("1"), root / "out");
      ASSERT_EQ(setup.Wait(), 0) << setup.Err();
    }
    std::string stored;
    {
      Engine::PrefStore store(data);
      auto player = nlohmann::ordered_json::parse(store.Get(kPlayerKey).value_or("{}"));
      player["_coins"] = 4321;
      store.Set(kPlayerKey, player.dump());
      store.Flush();
      stored = player.dump();
    }
    const fs::path file = fs::path(data) / Engine::PrefStore::kFileName;
    ASSERT_FALSE(fs::exists(file.string() + "-wal"));  // a clean close leaves one file
    chmod(file.c_str(), 0444);
    chmod(data.c_str(), c.folderReadOnly ? 0555 : 0777);

    Game game(Args("2"), root / "out", /*unprivileged=*/true);
    ASSERT_EQ(game.Wait(), 0) << game.Err();
    const std::string err = game.Err();
    // Said once by the store, and once by the analytics stand-in whose file is in the same folder.
    auto said = [&](const std::string& what) {
      int n = 0;
      for (std::size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(said("prefs:"), 1) << err;
    EXPECT_LE(said("Analytics:"), 1) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), said("prefs:") + said("Analytics:")) << err;
    EXPECT_NE(err.find("cannot be saved"), std::string::npos) << err;
    auto summary = nlohmann::json::parse(game.Out(), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << game.Out();
    EXPECT_EQ(summary["coins"], 4321);  // the stored progress, not a fresh game

    chmod(data.c_str(), 0755);
    chmod(file.c_str(), 0644);
    Engine::PrefStore store(data);
    EXPECT_EQ(store.Get(kPlayerKey), stored);  // untouched
  }
}

TEST_F(FactoryGame, AnOffscreenRunWritesNothingOutsideTheDataFolderNotEvenTheShaderCache) {
  const fs::path home = root / "home", cache = root / "xdg-cache";
  fs::create_directories(home);
  fs::create_directories(cache);
  TestSupport::ProgramEnvironment env;
  env.unset = {"MESA_SHADER_CACHE_DIR", "MESA_GLSL_CACHE_DIR", "MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"};
  env.set = {{"HOME", home.string()}, {"XDG_CACHE_HOME", cache.string()}};
  const TestSupport::ProgramRun run = Run({"--offscreen", "--size", "270x480", "--frames", "5"}, env);
  if (run.exitCode != 0 && run.err.find("offscreen") != std::string::npos)
    GTEST_SKIP() << "no offscreen rendering here: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const fs::path& outside : {home, cache})
    EXPECT_TRUE(fs::is_empty(outside)) << outside << " was written: " << fs::directory_iterator(outside)->path();
  // Where the driver keeps a cache at all, it is in the data folder.
  std::size_t files = 0;
  if (fs::exists(fs::path(data) / "shader-cache"))
    for (const auto& e : fs::recursive_directory_iterator(fs::path(data) / "shader-cache")) files += e.is_regular_file();
  std::cout << "shader cache files in the data folder: " << files << "\n";
}

TEST_F(FactoryGame, WithoutADisplayTheWindowStopsWithAMessageNamingHeadlessAndOffscreen) {
  TestSupport::ProgramEnvironment noDisplay;
  noDisplay.unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  noDisplay.timeoutSeconds = 60;
  // The frame limit ends a run that opened no window.
  TestSupport::ProgramRun run = Run({"--frames", "30"}, noDisplay);
  EXPECT_NE(run.exitCode, 0) << run.err;
  EXPECT_NE(run.exitCode, 128 + SIGALRM) << "still running without a window";
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--offscreen"), std::string::npos) << run.err;
}

TEST_F(FactoryGame, ZeroFramesReportTheStartedGameAndWhatTheSaveHolds) {
  TestSupport::ProgramRun first = Run({"--headless", "--frames", "0", "--summary"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  nlohmann::json fresh = Summary(first);
  EXPECT_EQ(fresh["frames"], 0);
  EXPECT_EQ(fresh["game_seconds"], 0.0);
  EXPECT_EQ(fresh["coins"], StartCoins());
  ASSERT_TRUE(fresh["player"].contains("x")) << fresh.dump();
  EXPECT_EQ(fresh["player"]["speed"], 0.0);
  EXPECT_TRUE(fresh["player"]["carried"].empty());

  {
    Engine::PrefStore store(data);
    auto player = nlohmann::ordered_json::parse(store.Get(kPlayerKey).value_or("{}"));
    EXPECT_EQ(player["_coins"], StartCoins());  // the first start was stored
    player["_coins"] = 777;
    store.Set(kPlayerKey, player.dump());
    store.Flush();
  }
  TestSupport::ProgramRun second = Run({"--headless", "--frames", "0", "--summary"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Summary(second)["coins"], 777);
}

TEST_F(FactoryGame, SecondsStopAtTheFirstFrameThatReachesThem) {
  TestSupport::ProgramRun run = Run({"--headless", "--seconds", "2.5", "--summary"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  nlohmann::json summary = Summary(run);
  EXPECT_EQ(summary["frames"], 150);
  EXPECT_NEAR(summary["game_seconds"].get<double>(), 2.5, 1e-6);
}

TEST_F(FactoryGame, AGoalMetAtStartIsReportedAndEndsAfterTheFirstFrame) {
  for (const char* goal : {"all-lines", "stage:motorcycle", "stage:oldCar"}) {
    SCOPED_TRACE(goal);
    fs::remove_all(data);
    TestSupport::ProgramRun run =
        Run({"--headless", "--preset", "All lines open", "--until", goal, "--seconds", "60", "--summary"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find(std::string("goal ") + goal + " already reached at start\n"), 0u) << run.out;
    EXPECT_EQ(Summary(run)["frames"], 1);
  }
}

TEST_F(FactoryGame, AGoalNotReachedWhenTheTimeRunsOutExitsThreeWithTheSummary) {
  TestSupport::ProgramRun run = Run({"--headless", "--until", "--seconds", "5", "--summary"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("goal all-lines not reached in 0:05"), std::string::npos) << run.err;
  nlohmann::json summary = Summary(run);
  EXPECT_EQ(summary["frames"], 300);
  EXPECT_FALSE(summary["lines_open"]["Bicycle Assembly Line"].get<bool>());
  // The motorcycle line open is not the old-car stage; frames run out the same way.
  fs::remove_all(data);
  TestSupport::ProgramRun partial =
      Run({"--headless", "--preset", "Bicycle and motorcycle lines open", "--until", "stage:oldCar", "--frames", "2"});
  EXPECT_EQ(partial.exitCode, 3) << partial.err;
  EXPECT_EQ(partial.out, "");
}

TEST_F(FactoryGame, AnUnknownGoalIsRefusedBeforeTheGameStarts) {
  TestSupport::ProgramRun run = Run({"--headless", "--until", "stage:spaceship", "--frames", "1"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("'stage:spaceship'"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(data));  // it never played
}

TEST_F(FactoryGame, AGoalRunTellsEachMilestoneWithItsGameTimeAsItHappens) {
  // The autopilot keeps the open bicycle line building until its stage is done, then pays off
  // the motorcycle line's button: the goal, and the end of the run.
  const std::vector<std::string> args = {"--headless", "--preset", "Bicycle line open", "--autopilot", "--seed", "7",
                                         "--until", "stage:motorcycle", "--seconds", "900", "--summary"};
  TestSupport::ProgramRun run = Run(args);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // Each line: what happened, at m:ss of game time since level start, in the order it happened.
  struct Line {
    std::string what;
    int seconds;
  };
  std::vector<Line> lines;
  std::istringstream in(run.out);
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '{') continue;
    const std::size_t at = text.rfind(" at ");
    ASSERT_NE(at, std::string::npos) << text;
    int minutes = -1, seconds = -1;
    char tail[32] = {};
    ASSERT_EQ(std::sscanf(text.c_str() + at + 4, "%d:%2d %31[a-z ]", &minutes, &seconds, tail), 3) << text;
    EXPECT_EQ(std::string(tail), "game time") << text;
    EXPECT_TRUE(minutes >= 0 && seconds >= 0 && seconds < 60) << text;
    lines.push_back({text.substr(0, at), minutes * 60 + seconds});
  }
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[0].what, "bicycle stage done");
  EXPECT_EQ(lines[1].what, "motorcycle line bought");
  EXPECT_EQ(lines[2].what, "goal stage:motorcycle reached");
  EXPECT_LE(lines[0].seconds, lines[1].seconds);
  EXPECT_EQ(lines[1].seconds, lines[2].seconds);
  nlohmann::json summary = Summary(run);
  EXPECT_TRUE(summary["lines_open"]["Motocycle Assembly Line"].get<bool>());
  // The run ends in the frame of the purchase.
  EXPECT_EQ(static_cast<int>(summary["game_seconds"].get<double>()), lines[1].seconds);
  // The same seed tells the same story.
  fs::remove_all(data);
  TestSupport::ProgramRun again = Run(args);
  EXPECT_EQ(again.out, run.out);
}

}  // namespace
