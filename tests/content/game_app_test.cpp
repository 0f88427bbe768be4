// The game as the program runs it: prepare, boot, play a few frames, summary, restart.
#include "content/game_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "content/game_summary.h"
#include "framework/game_systems.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "persistence/restorable.h"
#include "persistence/serializer.h"
#include "platform/core/world.h"
#include "platform/store/pref_store.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::GameDataBase;

// Takes the game through preparation, start, some frames and shutdown on the shipped assets, then
// compares its summary and the records it stored. Each call of Run() stands for one launch, and
// the temporary data folder is what carries a save from one call to the next. Between launches
// Stored() and Store() open that same store to read or damage a record. A test that must change
// the running game sets onRunning, and clears it again when the next launch should show only what
// was saved.
class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/gameapp-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    options.dataDir = (fs::path(root) / "data").string();  // created by PrepareGame
    options.assetsDir = FACTORY_SOURCE_DIR "/assets";
  }
  void TearDown() override {
    // Run() normally has shut the game down already; this covers a test that left it by an
    // exception. It comes before the folder is deleted, since the game keeps its store there.
    Content::ShutdownGame();
    fs::remove_all(root);
  }
  /// One run of the program: a fresh world, ten frames, the summary, shutdown.
  nlohmann::ordered_json Run(int frames = 10) {
    // Several runs share one process, so the framework is reset before each to make it start like
    // a new launch.
    GameFramework::GameSystems::ResetForTests();
    std::string error;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(Content::PrepareGame(options, &error)) << error;
    nlohmann::ordered_json summary;
    {
      // The world lives in this inner block: the summary is read while it still exists, and it is
      // destroyed before ShutdownGame().
      Engine::World world;
      Content::RegisterScenes(world);
      Content::StartGame(world);
      for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
      // Runs after the frames and before the summary, so a value set here shows in this run's
      // summary and is there for the next run to restore.
      if (onRunning) onRunning();
      summary = Content::SummaryFields();
    }
    Content::ShutdownGame();
    return summary;
  }
  std::string Stored(const char* key) {
    Engine::PrefStore store(options.dataDir);
    // The fallback is not valid JSON, so a test that parses a missing record fails at the parse.
    return store.Get(key).value_or("<absent>");
  }
  void Store(const char* key, const std::string& value) {
    Engine::PrefStore store(options.dataDir);
    store.Set(key, value);
    store.Flush();
  }
  // Read from the loaded balance so that the tests follow the designers' number. Call it after a
  // Run(), which is what loads the assets.
  int StartCoins() const { return Content::Assets()->balance.PlayerStartCoins(); }

  std::string root;
  Content::GameOptions options;
  std::function<void()> onRunning;
};

TEST_F(GameAppTest, AFirstRunStoresTheThreeRecordsAndShowsTheStartCoins) {
  nlohmann::ordered_json summary = Run();
  ASSERT_TRUE(fs::exists(fs::path(options.dataDir) / "prefs.sqlite"));
  EXPECT_EQ(summary["coins"], StartCoins());
  EXPECT_EQ(summary["cur_stage"], "unknown");
  // dump() compares text, so the order of the keys counts as well as their values; a new or moved
  // summary field changes these strings.
  EXPECT_EQ(summary["lines_open"].dump(),
            R"({"Bicycle Assembly Line":false,"Motocycle Assembly Line":false,"OldCar Assembly Line":false})");
  EXPECT_EQ(summary["stage_products"].dump(), R"({"bicycle":0,"motorcycle":0,"oldCar":0})");
  EXPECT_EQ(summary["lines"]["motorcycle"].dump(),
            R"({"open":false,"built":0,"broken":0,"repairs":0,"bunkers":{"Paint Station":0,"Wheels Station":0,"Glass Station":0},"parked":0,"sold":0,"queue":0,"pile":0})");
  EXPECT_EQ(summary["lines"].size(), 3u);

  auto player = nlohmann::json::parse(Stored(GameDataBase::PlayerDataKey));
  EXPECT_EQ(player["_coins"], StartCoins());
  auto stages = nlohmann::json::parse(Stored(GameDataBase::StagesDataKey));
  EXPECT_EQ(stages["CurStage"], 0);
  EXPECT_EQ(stages["StagesData"].size(), 3u);
  // The snapshot: the factory's model, its text a JSON document with all lines closed, and the
  // worker's, carrying nothing; no line is open to keep a record.
  auto snapshot = nlohmann::json::parse(Stored(GameDataBase::FactoryDataKey));
  ASSERT_EQ(snapshot["Models"].size(), 2u);
  EXPECT_EQ(snapshot["Models"][0]["KeyName"], "Factory");
  EXPECT_EQ(snapshot["Models"][1]["KeyName"], "Player");
  EXPECT_EQ(snapshot["Models"][1]["Data"], R"({"Carried":[]})");
  // A model's Data is a JSON document held as a string inside the snapshot, hence the second
  // parse.
  auto factory = nlohmann::json::parse(snapshot["Models"][0]["Data"].get<std::string>());
  ASSERT_EQ(factory["AssembleLines"].size(), 3u);
  for (const auto& line : factory["AssembleLines"]) EXPECT_EQ(line["IsOpen"], false);
  EXPECT_EQ(factory["AssembleLines"][1]["KeyName"], "Motocycle Assembly Line");
}

TEST_F(GameAppTest, ASecondRunRestoresTheCoinsOfTheFirst) {
  onRunning = [] {
    GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>()->SetCoins(123);
  };
  EXPECT_EQ(Run()["coins"], 123);
  // With the hook gone, 123 can only come from the stored record.
  onRunning = nullptr;
  EXPECT_EQ(Run()["coins"], 123);
}

TEST_F(GameAppTest, AHandEditedPlayerRecordIsReadBack) {
  Run();
  std::string player = Stored(GameDataBase::PlayerDataKey);
  // The ordered type keeps the keys in their stored order, so the edit changes the coins and
  // nothing else.
  auto j = nlohmann::ordered_json::parse(player);
  j["_coins"] = 777;
  Store(GameDataBase::PlayerDataKey, j.dump());
  EXPECT_EQ(Run()["coins"], 777);
}

TEST_F(GameAppTest, UnreadableDataStartsWithDefaultsForWhatWasUnreadableOnly) {
  onRunning = [] {
    // Both values differ from a first run's, which has stage 0 and the start coins, so a record
    // that survives can be told from one reset to defaults.
    GameFramework::GameSystems::Services()->Resolve<GameDataBase>()->StagesData().CurStage = GameStagesType::bicycle;
    GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>()->SetCoins(300);
  };
  Run();
  onRunning = nullptr;
  // Kept for an exact comparison: an unreadable player record must leave the factory's snapshot as
  // it was.
  std::string goodSnapshot = Stored(GameDataBase::FactoryDataKey);

  testing::internal::CaptureStderr();
  // The hex escape ends after 01 because g is not a hex digit; the record starts with a control
  // byte.
  Store(GameDataBase::PlayerDataKey, "\x01garbage{{");
  nlohmann::ordered_json garbage = Run();
  EXPECT_EQ(garbage["coins"], StartCoins());  // coins that cannot be read: the start coins, never none
  EXPECT_EQ(garbage["cur_stage"], "bicycle");
  EXPECT_EQ(Stored(GameDataBase::FactoryDataKey), goodSnapshot);
  // The rejected text is kept unchanged under a second key, and the next unreadable record
  // replaces it there, as the following case checks.
  EXPECT_EQ(Stored("PlayerDataKey.unreadable"), "\x01garbage{{");

  // Valid JSON with one field of the wrong type: only _coins falls back to its default, while the
  // helper Bob is kept.
  Store(GameDataBase::PlayerDataKey, R"({"_coins":"many","CurLevel":0,"PurchasedHelpers":["Bob"]})");
  Run();
  auto player = nlohmann::json::parse(Stored(GameDataBase::PlayerDataKey));
  EXPECT_EQ(player["_coins"], StartCoins());
  EXPECT_EQ(player["PurchasedHelpers"][0], "Bob");
  EXPECT_EQ(Stored("PlayerDataKey.unreadable"), R"({"_coins":"many","CurLevel":0,"PurchasedHelpers":["Bob"]})");

  Store(GameDataBase::FactoryDataKey, "[not a snapshot");
  // 142 must differ from the start coins, or a fall back to them would go unnoticed.
  Store(GameDataBase::PlayerDataKey, R"({"_coins":142})");
  nlohmann::ordered_json badSnapshot = Run();
  EXPECT_EQ(badSnapshot["coins"], 142);  // a damaged snapshot is no first start: coins stay
  EXPECT_EQ(badSnapshot["lines_open"]["Bicycle Assembly Line"], false);
  EXPECT_EQ(nlohmann::json::parse(Stored(GameDataBase::FactoryDataKey))["Models"].size(), 2u);  // factory and worker
  testing::internal::GetCapturedStderr();
}

TEST_F(GameAppTest, ADamagedStoreFileIsMovedAsideAndTheGameStartsAfresh) {
  // No run has created the folder yet, so the test makes it before planting a file that lacks the
  // SQLite header.
  fs::create_directories(options.dataDir);
  { std::ofstream(fs::path(options.dataDir) / "prefs.sqlite") << std::string(4096, 'Z'); }
  testing::internal::CaptureStderr();
  nlohmann::ordered_json summary = Run();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("damaged-"), std::string::npos) << err;
  EXPECT_EQ(summary["coins"], StartCoins());
  int aside = 0;
  // Each comparison adds 1 when the name begins with the prefix. Exactly one match shows that the
  // bad file was renamed, not deleted, and only once.
  for (const auto& e : fs::directory_iterator(options.dataDir))
    aside += e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

TEST_F(GameAppTest, ResetDeletesTheSave) {
  onRunning = [] { GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>()->SetCoins(999); };
  Run();
  onRunning = nullptr;
  // Set for the second run only; without it the 999 coins would be restored.
  options.reset = true;
  EXPECT_EQ(Run()["coins"], StartCoins());
}

}  // namespace
