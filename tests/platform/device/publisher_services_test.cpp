/*
 * Drives the process-wide publisher services through their report file, their list of reports in
 * memory and their delayed initialization. The fixture points the shared instance at a fresh
 * temporary folder and resets it around each test. Reports are made by plain calls and read back
 * from the file as JSON, while readiness advances either by hand or through the pump module as a
 * world steps.
 */
#include "platform/device/publisher_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Engine::PublisherServices;

// Parsing does not throw: a broken line becomes a discarded value that still counts as a line but
// is not an object. The ordered type keeps the keys as written, which lets a test check that the
// time comes first.
std::vector<nlohmann::ordered_json> ReadLines(const fs::path& path) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
  return lines;
}

class PublisherServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it must be writable and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/publisher-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    file = dir / "analytics.jsonl";
    services.SetReportFile(file.string());
    services.SetReadyDelay(0);
    // The instance lives as long as the process, so reports from an earlier test would otherwise
    // upset the counts.
    services.ClearReports();
  }
  void TearDown() override {
    services.SetReportFile({});
    services.SetReadyDelay(0);
    // Removing entries needs write permission on the folder, so the owner's rights are restored
    // before the removal.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  fs::path dir, file;
  PublisherServices& services = PublisherServices::Instance();
};

TEST_F(PublisherServicesTest, EachReportIsOneJsonLineWithGameTimeNameAndFields) {
  Engine::World world;
  world.Step(0.5);
  world.Step(0.25);
  services.ReportMainMenuLoaded();
  services.ReportLevelStarted("Bicycle Assembly Line");
  services.ReportTutorialStepStarted(3);
  services.ReportTutorialStepCompleted();
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["name"], "main_menu_loaded");
  EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), 0.75);  // the running world's game time
  EXPECT_EQ(lines[1]["name"], "level_started");
  EXPECT_EQ(lines[1]["level"], "Bicycle Assembly Line");
  EXPECT_EQ(lines[2]["name"], "tutorial_step_started");
  EXPECT_EQ(lines[2]["step"], 3);
  EXPECT_EQ(lines[3]["name"], "tutorial_step_completed");
  for (const auto& l : lines) {
    ASSERT_TRUE(l.is_object());
    EXPECT_TRUE(l["time"].is_number());
    EXPECT_EQ(l.begin().key(), "time");
  }
  EXPECT_EQ(services.Reports().size(), 4u);
  // The copy in memory is the same text as the line in the file, so parsing and dumping that line
  // must give it back unchanged.
  EXPECT_EQ(services.Reports()[1], lines[1].dump());
}

TEST_F(PublisherServicesTest, ReportsAppendToAnExistingFile) {
  { std::ofstream(file) << "{\"time\":0,\"name\":\"main_menu_loaded\"}\n"; }
  services.ReportLevelStarted("OldCar Assembly Line");
  const auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["level"], "OldCar Assembly Line");
}

TEST_F(PublisherServicesTest, TheFileIsRotatedPastAMegabyteKeepingOneOlderFile) {
  const std::string level(1000, 'x');
  // This is enough to pass the limit twice, so the second rotation has to replace the older file
  // instead of adding a third.
  for (int i = 0; i < 2500; ++i) services.ReportLevelStarted(level);  // about 2.5 MB in all
  const fs::path older = dir / "analytics.1.jsonl";
  ASSERT_TRUE(fs::exists(older));
  EXPECT_LE(fs::file_size(file), PublisherServices::kMaxFileBytes);
  EXPECT_LE(fs::file_size(older), PublisherServices::kMaxFileBytes);
  // Rotation leaves the older file short of the limit by less than one line. A line is a little
  // over 1000 bytes, so 2000 leaves room.
  EXPECT_GT(fs::file_size(older), PublisherServices::kMaxFileBytes - 2000);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);
  // Every line whole on both sides of the cut.
  for (const fs::path& p : {file, older})
    for (const auto& l : ReadLines(p)) EXPECT_EQ(l["name"], "level_started") << p;
  // Bounded in memory too.
  EXPECT_EQ(services.Reports().size(), PublisherServices::kKeep);
}

// Both reports fail to reach the file, yet only the first failure is logged, and both stay in
// memory.
TEST_F(PublisherServicesTest, AFileThatCannotBeWrittenCostsOneLogLineAndTheReportIsKept) {
  services.SetReportFile((dir / "no-such-folder" / "analytics.jsonl").string());
  testing::internal::CaptureStderr();
  services.ReportMainMenuLoaded();
  services.ReportLevelStarted("Bicycle Assembly Line");
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("no-such-folder"), std::string::npos) << log;
  EXPECT_EQ(services.Reports().size(), 2u);
}

TEST_F(PublisherServicesTest, ADelayedStandInBecomesReadyOnceItsGameTimeHasPassed) {
  int raised = 0;
  auto id = services.OnInitialized.Add([&] { ++raised; });
  services.SetReadyDelay(1.0);
  EXPECT_FALSE(services.IsInitialized());
  services.Advance(0.5);
  services.Advance(0.49);
  EXPECT_FALSE(services.IsInitialized());
  services.Advance(0.01);
  EXPECT_TRUE(services.IsInitialized());
  services.Advance(5);
  EXPECT_EQ(raised, 1);
  // The handler refers to a local of this test while the services live on, so it must be removed
  // before the test returns.
  services.OnInitialized.Remove(id);
}

TEST_F(PublisherServicesTest, ThePumpMovesTheDelayWithTheWorldsFrames) {
  services.SetReadyDelay(0.5);
  Engine::World world;
  world.Module<Engine::PublisherServicesPump>();
  // 29 frames make about 0.483 seconds, short of the delay. The thirtieth lands on 0.5, where
  // rounding could fall either way, so two more frames run before the check.
  for (int i = 0; i < 29; ++i) world.Step(1.0 / 60);
  EXPECT_FALSE(services.IsInitialized());
  world.Step(1.0 / 60);
  world.Step(1.0 / 60);
  EXPECT_TRUE(services.IsInitialized());
}

}  // namespace
