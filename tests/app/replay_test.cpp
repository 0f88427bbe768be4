// Replays: a run recorded with uneven frame times and played back headless ends in the same
// state; a file that is not a whole replay is refused with a clear reason and status 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/replay.h"
#include "support/run_program.h"

namespace {
namespace fs = std::filesystem;

// Gives each test a folder of its own under the system's temp directory and runs the real game
// executable as a child process.
struct ReplayRun : ::testing::Test {
  fs::path root;
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time out of each
    // other's folders.
    root = fs::temp_directory_path() / ("replay-test-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left a folder of the same name, and an old save in
    // it would change the result.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  static TestSupport::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.end(), {"--assets-dir", FACTORY_SOURCE_DIR "/assets"});
    return TestSupport::RunProgram(FACTORY_GAME_EXE, args);
  }
  // Reads the summary as JSON from the last line of standard output, so other output may come
  // before it. Trailing newlines go first, or the "last line" would be empty.
  static nlohmann::json Summary(const TestSupport::ProgramRun& run) {
    std::string text = run.out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // If there is no newline, rfind gives npos, and npos + 1 wraps to 0, so the whole text is
    // parsed. The false argument makes bad JSON come back as a discarded value instead of an
    // exception.
    auto json = nlohmann::json::parse(text.substr(text.rfind('\n') + 1), nullptr, false);
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_FALSE(json.is_discarded()) << run.out << run.err;
    return json;
  }
};

// A save with progress in it (a line bought, coins earned), then a recorded autopilot run on it
// with frames of uneven length: the replay, on a folder of its own, ends where the run ended.
TEST_F(ReplayRun, UnevenFramesReplayToTheSameSummaryAndHash) {
  const std::string data = (root / "data").string();
  const auto first = Run({"--headless", "--autopilot", "--seconds", "20", "--data-dir", data});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string file = (root / "run.replay").string();
  // Runs on the same data folder as the first run, so the recording has to start from a save that
  // already holds records.
  const auto recorded = Run({"--headless", "--autopilot", "--seconds", "25", "--frame-times", "0.006:0.06", "--seed", "7",
                             "--data-dir", data, "--record", file, "--summary"});
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  nlohmann::json want = Summary(recorded);
  want.erase("autopilot");  // the bot's own counters: a replay plays its taps, not the bot
  ASSERT_TRUE(want.contains("level_hash"));
  EXPECT_GT(want["lines"]["bicycle"]["built"].get<int>(), 0) << "the recorded run should have played";

  App::Replay replay;
  std::string why;
  ASSERT_TRUE(App::ReadReplay(file, replay, why)) << why;
  EXPECT_EQ(replay.start.seed, 7u);
  EXPECT_FALSE(replay.start.records.empty()) << "the save's records belong in the recording";
  bool uneven = false;
  // Looks for a frame more than 1 ms away from the last one. Without such a frame the test would
  // pass on even frame times and prove nothing about uneven ones. With no frames at all the loop
  // is skipped and the check below fails.
  for (const App::ReplayFrame& f : replay.frames) uneven = uneven || std::abs(f.dt - replay.frames.back().dt) > 1e-3;
  EXPECT_TRUE(uneven);

  // Plays the file once without --data-dir and once with a fresh folder. Neither is the folder of
  // the recorded run, so the state must come from the records in the file.
  for (const std::string& where : {std::string(), (root / "elsewhere").string()}) {
    std::vector<std::string> args{"--replay", file, "--summary"};
    if (!where.empty()) args.insert(args.end(), {"--data-dir", where});
    const auto played = Run(args);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    // Compares the whole summary, level_hash included, so a single differing counter fails the
    // test.
    EXPECT_EQ(Summary(played), want) << "replayed in " << (where.empty() ? "a passing folder" : where);
  }
}

/// A replay file whose end line vouches for `body` (so only the content is wrong).
std::string Vouched(const std::string& body, long frames) {
  // 64-bit FNV-1a over the bytes of the body: xor the byte in, then multiply, with overflow
  // wrapping in the unsigned type. The loop variable is unsigned char so that bytes above 127 are
  // not sign-extended before the xor.
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  char end[64];
  // The longest line needs 43 bytes: 4 for "end ", up to 20 for the count, a space, 16 hex digits,
  // the newline and the closing zero. The count comes from the caller, so a test can make it
  // disagree with the body.
  std::snprintf(end, sizeof end, "end %ld %016" PRIx64 "\n", frames, h);
  return body + end;
}

const std::string kHead = std::string(App::kReplayFormatLine) + "\n";
const std::string kStart =
    R"({"cheats":false,"height":960,"publisher_delay":0.0,"records":{"PlayerDataKey":"{}"},"seed":3,"width":540})"
    "\n";

struct Refused {
  const char* name;
  std::string text;
  const char* reason;  ///< part of the message
};

TEST(ReplayFile, AWholeFileReadsBack) {
  App::Replay r;
  std::string why;
  // A frame is an array: its time in seconds, then one array per input, led by a letter for the
  // kind. Here "d" with 10.5 and 20.0 has to come back as a pointer press at that point.
  const std::string text = Vouched(kHead + kStart + "[0.016,[\"d\",10.5,20.0],[\"k\",1],[\"t\",\"ab\"]]\n[0.02]\n", 2);
  ASSERT_TRUE(App::ParseReplay(text, r, why)) << why;
  EXPECT_EQ(r.start.seed, 3u);
  EXPECT_EQ(r.start.records.at("PlayerDataKey"), "{}");
  ASSERT_EQ(r.frames.size(), 2u);
  // Compared exactly, not nearly: a frame time that changed on its way through the text would let
  // a replay drift from its run.
  EXPECT_EQ(r.frames[0].dt, 0.016);
  ASSERT_EQ(r.frames[0].inputs.size(), 3u);
  EXPECT_EQ(r.frames[0].inputs[0].kind, Engine::InputEvent::Kind::PointerDown);
  EXPECT_EQ(r.frames[0].inputs[0].px, glm::vec2(10.5f, 20.0f));
  EXPECT_EQ(r.frames[0].inputs[2].text, "ab");
}

TEST(ReplayFile, RefusedFiles) {
  const std::string whole = Vouched(kHead + kStart + "[0.016,[\"d\",10.0,20.0]]\n[0.016]\n", 2);
  std::string flipped = whole;
  // Offset 3 in the first frame is the digit after the decimal point, so 0.016 becomes 0.916. The
  // line is still well-formed JSON, and the mismatch with the end line is what has to be reported.
  flipped[kHead.size() + kStart.size() + 3] = '9';
  // The end line takes 23 characters and "[0.016]" with its newline 8, so dropping 30 leaves just
  // the opening bracket of the second frame. The wrong-version row carries a hash that does not
  // match, so the format line has to be judged first. From "no start" on, the rows go through
  // Vouched, which gets them past the hash to the content check they are meant for.
  const Refused cases[] = {
      {"empty", "", "not a replay of this game"},
      {"foreign", "{\"Models\":[]}\n", "not a replay of this game"},
      {"another version", "factory-game replay 2\n" + kStart + "end 0 0\n", "not a replay of this game"},
      {"cut in a frame", whole.substr(0, whole.size() - 30), "cut short"},
      {"cut before the end line", whole.substr(0, whole.rfind("end ")), "cut short"},
      {"a byte changed", flipped, "damaged"},
      {"no start", Vouched(kHead, 0), "no start line"},
      {"start not an object", Vouched(kHead + "[1]\n", 0), "start line"},
      {"seed missing", Vouched(kHead + R"({"cheats":false,"height":960,"publisher_delay":0,"records":{},"width":540})" "\n", 0), "start line"},
      {"size out of range", Vouched(kHead + R"({"cheats":false,"height":9,"publisher_delay":0,"records":{},"seed":1,"width":540})" "\n", 0), "start line"},
      {"a record not text", Vouched(kHead + R"({"cheats":false,"height":960,"publisher_delay":0,"records":{"a":1},"seed":1,"width":540})" "\n", 0), "start line"},
      {"fewer frames than counted", Vouched(kHead + kStart + "[0.016]\n", 2), "fewer frames"},
      {"more frames than counted", Vouched(kHead + kStart + "[0.016]\n[0.016]\n", 1), "more frames"},
      {"a frame not an array", Vouched(kHead + kStart + "{}\n", 1), "line 3 is not a frame"},
      {"frame time zero", Vouched(kHead + kStart + "[0]\n", 1), "frame time out of range"},
      {"frame time huge", Vouched(kHead + kStart + "[5.0]\n", 1), "frame time out of range"},
      {"unknown input", Vouched(kHead + kStart + "[0.016,[\"x\"]]\n", 1), "not one the game takes"},
      {"key out of range", Vouched(kHead + kStart + "[0.016,[\"k\",999]]\n", 1), "not one the game takes"},
      {"pointer far off", Vouched(kHead + kStart + "[0.016,[\"d\",1e30,0]]\n", 1), "not one the game takes"},
      {"resize to nothing", Vouched(kHead + kStart + "[0.016,[\"z\",0,10]]\n", 1), "not one the game takes"},
      {"not JSON", Vouched(kHead + kStart + "[0.016,\n", 1), "line 3 is not a frame"},
  };
  // EXPECT keeps the loop going after a failure, and the case name in the message tells which row
  // it was.
  for (const Refused& c : cases) {
    App::Replay r;
    std::string why;
    EXPECT_FALSE(App::ParseReplay(c.text, r, why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
}

// The program refuses a bad file before it starts anything: status 2, the file named with the reason.
TEST_F(ReplayRun, TheProgramRefusesABadFileWithStatusTwo) {
  const std::string file = (root / "bad.replay").string();
  // The unnamed stream is closed at the end of this statement, so the file is complete on disk
  // before the program opens it.
  std::ofstream(file) << kHead << kStart << "[0.016]\n";  // no end line
  const auto run = Run({"--replay", file, "--summary"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(file + " is refused as a replay: it is cut short"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  const auto missing = Run({"--replay", (root / "none").string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("is refused as a replay: cannot read it"), std::string::npos) << missing.err;
  // The file is bad as well, but the complaint has to be about the mix of flags.
  const auto mixed = Run({"--replay", file, "--autopilot"});
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_NE(mixed.err.find("--replay takes only"), std::string::npos) << mixed.err;
}

}  // namespace
