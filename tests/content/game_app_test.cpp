// The game as the program runs it: prepare, boot, play a few frames, summary, restart.
#include "content/game_app.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "framework/game_systems.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "persistence/restorable.h"
#include "persistence/serializer.h"
#include "platform/core/world.h"
#include "platform/store/pref_store.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::GameDataBase;

class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gameapp-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    options.dataDir = (fs::path(root) / "data").string();  // created by PrepareGame
    options.assetsDir = FACTORY_SOURCE_DIR "/assets";
  }
  void TearDown() override {
    Content::ShutdownGame();
    fs::remove_all(root);
  }
  /// One run of the program: a fresh world, ten frames, the summary, shutdown.
  nlohmann::ordered_json Run(int frames = 10) {
    GameFramework::GameSystems::ResetForTests();
    std::string error;
    EXPECT_TRUE(Content::PrepareGame(options, &error)) << error;
    nlohmann::ordered_json summary;
    {
      Engine::World world;
      Content::RegisterScenes(world);
      Content::StartGame(world);
      for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
      if (onRunning) onRunning();
      summary = Content::SummaryFields();
    }
    Content::ShutdownGame();
    return summary;
  }
  std::string Stored(const char* key) {
    Engine::PrefStore store(options.dataDir);
    return store.Get(key).value_or("<absent>");
  }
  void Store(const char* key, const std::string& value) {
    Engine::PrefStore store(options.dataDir);
    store.Set(key, value);
    store.Flush();
  }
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
  EXPECT_EQ(summary["lines_open"].dump(),
            R"({"Bicycle Assembly Line":false,"Motocycle Assembly Line":false,"OldCar Assembly Line":false})");
  EXPECT_EQ(summary["stage_products"].dump(), R"({"bicycle":0,"motorcycle":0,"oldCar":0})");
  EXPECT_EQ(summary["lines"]["Motocycle Assembly Line"].dump(),
            R"({"open":false,"built":0,"broken":0,"repairs":0,"bunkers":{}})");
  EXPECT_EQ(summary["lines"].size(), 3u);

  auto player = nlohmann::json::parse(Stored(GameDataBase::PlayerDataKey));
  EXPECT_EQ(player["_coins"], StartCoins());
  auto stages = nlohmann::json::parse(Stored(GameDataBase::StagesDataKey));
  EXPECT_EQ(stages["CurStage"], 0);
  EXPECT_EQ(stages["StagesData"].size(), 3u);
  // The snapshot: the factory's model only, its text a JSON document with all lines closed.
  auto snapshot = nlohmann::json::parse(Stored(GameDataBase::FactoryDataKey));
  ASSERT_EQ(snapshot["Models"].size(), 1u);
  EXPECT_EQ(snapshot["Models"][0]["KeyName"], "Factory");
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
  onRunning = nullptr;
  EXPECT_EQ(Run()["coins"], 123);
}

TEST_F(GameAppTest, AHandEditedPlayerRecordIsReadBack) {
  Run();
  std::string player = Stored(GameDataBase::PlayerDataKey);
  auto j = nlohmann::ordered_json::parse(player);
  j["_coins"] = 777;
  Store(GameDataBase::PlayerDataKey, j.dump());
  EXPECT_EQ(Run()["coins"], 777);
}

TEST_F(GameAppTest, UnreadableDataStartsWithDefaultsForWhatWasUnreadableOnly) {
  onRunning = [] {
    GameFramework::GameSystems::Services()->Resolve<GameDataBase>()->StagesData().CurStage = GameStagesType::bicycle;
    GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>()->SetCoins(300);
  };
  Run();
  onRunning = nullptr;
  std::string goodSnapshot = Stored(GameDataBase::FactoryDataKey);

  testing::internal::CaptureStderr();
  Store(GameDataBase::PlayerDataKey, "\x01garbage{{");
  nlohmann::ordered_json garbage = Run();
  EXPECT_EQ(garbage["coins"], StartCoins());  // coins that cannot be read: the start coins, never none
  EXPECT_EQ(garbage["cur_stage"], "bicycle");
  EXPECT_EQ(Stored(GameDataBase::FactoryDataKey), goodSnapshot);
  EXPECT_EQ(Stored("PlayerDataKey.unreadable"), "\x01garbage{{");

  Store(GameDataBase::PlayerDataKey, R"({"_coins":"many","CurLevel":0,"PurchasedHelpers":["Bob"]})");
  Run();
  auto player = nlohmann::json::parse(Stored(GameDataBase::PlayerDataKey));
  EXPECT_EQ(player["_coins"], StartCoins());
  EXPECT_EQ(player["PurchasedHelpers"][0], "Bob");
  EXPECT_EQ(Stored("PlayerDataKey.unreadable"), R"({"_coins":"many","CurLevel":0,"PurchasedHelpers":["Bob"]})");

  Store(GameDataBase::FactoryDataKey, "[not a snapshot");
  Store(GameDataBase::PlayerDataKey, R"({"_coins":42})");
  nlohmann::ordered_json badSnapshot = Run();
  EXPECT_EQ(badSnapshot["coins"], 42);  // a damaged snapshot is no first start: coins stay
  EXPECT_EQ(badSnapshot["lines_open"]["Bicycle Assembly Line"], false);
  EXPECT_EQ(nlohmann::json::parse(Stored(GameDataBase::FactoryDataKey))["Models"].size(), 1u);
  testing::internal::GetCapturedStderr();
}

TEST_F(GameAppTest, ADamagedStoreFileIsMovedAsideAndTheGameStartsAfresh) {
  fs::create_directories(options.dataDir);
  { std::ofstream(fs::path(options.dataDir) / "prefs.sqlite") << std::string(4096, 'Z'); }
  testing::internal::CaptureStderr();
  nlohmann::ordered_json summary = Run();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("damaged-"), std::string::npos) << err;
  EXPECT_EQ(summary["coins"], StartCoins());
  int aside = 0;
  for (const auto& e : fs::directory_iterator(options.dataDir))
    aside += e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

TEST_F(GameAppTest, ResetDeletesTheSave) {
  onRunning = [] { GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>()->SetCoins(999); };
  Run();
  onRunning = nullptr;
  options.reset = true;
  EXPECT_EQ(Run()["coins"], StartCoins());
}

// One table of damaged assets, each run as a user would start the game. Every error names the
// file and the field and stops the game with status 1; nothing aborts. Presets are only a
// developer's convenience: the game says what is wrong with them and goes on without.
TEST_F(GameAppTest, ADamagedAssetStopsTheGameWithAMessageNamingTheFileAndTheField) {
  const fs::path assets = fs::path(root) / "assets";
  struct Edit {
    const char* from;  ///< replaced once in the shipped file; nullptr: the whole file
    const char* to;    ///< nullptr with `from` nullptr: the file is deleted
  };
  struct Case {
    const char* file;
    Edit edit;
    int exitCode;
    const char* expected;  ///< in the message, after the file's name
  };
  constexpr const char* kRemoved = "";
  const Case cases[] = {
      {"Settings/GameBalance.json", {nullptr, nullptr}, 1, "GameBalance.json: file not found"},
      {"Settings/GameBalance.json", {"\"_bicycleCost\": 10", "\"_bicycleCost\": 1 0"}, 1,
       "not valid JSON (in _bicycleBalance)"},
      {"Settings/GameBalance.json", {"\"_playerStartCoins\": 60", "\"_playerStartCoins\": 1e999"}, 1,
       "_playerStartCoins: number 1e999 is out of range"},
      {"Settings/GameBalance.json", {"\"FromPrice\": 30", "\"FromPrice\": 1e999"}, 1,
       "_balancefieldsSettings.Fields[0].FromPrice: number 1e999 is out of range"},
      {"Settings/GameBalance.json", {"\"_playerStartCoins\": 60,", kRemoved}, 1, "_playerStartCoins: missing"},
      {"Settings/GameBalance.json", {"\"_playerStartCoins\": 60", "\"_playerStartCoins\": \"ten\""}, 1,
       "_playerStartCoins: expected a whole number"},
      {"Settings/GameBalance.json", {"\"_playerStartCoins\": 60", "\"_playerStartCoins\": 3000000000"}, 1,
       "_playerStartCoins: expected a whole number in range"},
      {"Settings/GameBalance.json", {"\"_playerStartCoins\": 60", "\"_playerStartCoins\": -5"}, 1,
       "_playerStartCoins is -5, outside 0..1000000"},
      {"Settings/GameBalance.json", {"\"_playerStartCoins\": 60", "\"_playerStartCoins\": 40"}, 1,
       "_playerStartCoins is 40, below _bicycleBalance._assembleLineCost 50"},
      {"Settings/GameBalance.json", {"\"_assembleLineCost\": 50", "\"_assembleLineCost\": 0"}, 1,
       "_bicycleBalance._assembleLineCost is 0, outside 1..1000000"},
      {"Settings/GameBalance.json", {"\"_oldCarCost\": 60", "\"_oldCarCost\": 5000000"}, 1,
       "_oldCarBalance._oldCarCost is 5000000, outside 1..100000"},
      {"Settings/GameBalance.json", {"\"ToValue\": 10", "\"ToValue\": 2"}, 1,
       "_balancefieldsSettings.Fields[0].ToValue 2 is not above FromValue 3"},
      {"Settings/GameBalance.json", {"\"ToValue\": 10", "\"ToValue\": 100000"}, 1,
       "_balancefieldsSettings.Fields[0].ToValue is 100000, outside 1..100 items"},
      {"Settings/GameBalance.json", {"\"ToValue\": 10", "\"ToValue\": 100"}, 1,
       "_balancefieldsSettings.Fields[0]: the price after upgrade"},
      {"Settings/GameBalance.json", {"\"ValueStep\": 1", "\"ValueStep\": -1"}, 1,
       "_balancefieldsSettings.Fields[0].ValueStep is -1: each upgrade adds it, so it must be above 0"},
      {"Settings/GameBalance.json", {"\"ValueStep\": 1", "\"ValueStep\": 0.001"}, 1,
       "_balancefieldsSettings.Fields[0]: ValueStep 0.001 from 3 to 10 makes more than 1000 upgrades"},
      {"Settings/GameBalance.json", {"\"PriceStepMult\": 1.4", "\"PriceStepMult\": 0.5"}, 1,
       "_balancefieldsSettings.Fields[0].PriceStepMult is 0.5, outside 1..10"},
      {"Settings/GameBalance.json", {"\"FromPrice\": 30", "\"FromPrice\": 0"}, 1,
       "_balancefieldsSettings.Fields[0].FromPrice is 0, outside 1..1000000"},
      {"Settings/GameBalance.json", {"\"FieldValue\": 1.0", "\"FieldValue\": 0"}, 1,
       "_balancefieldsSettings.Fields[6].FieldValue is 0, outside 0.05..60 s"},
      {"Settings/GameBalance.json", {"\"Message\": \"Carry\"", "\"Mesage\": \"Carry\""}, 1,
       "_balancefieldsSettings.Fields[0].Message: missing"},
      {"Settings/GameSettings.json", {"\"FactoryLevel\"", "\"Nowhere\""}, 1,
       "_levelsFlow.LevelsList[0]._scene \"Nowhere\""},
      {"Settings/GameSettings.json", {",\n  \"_upgradeButtonTemplate\": \"UpgradeButton\"", kRemoved}, 1,
       "_upgradeButtonTemplate: missing"},
      {"Settings/StagesSettings.json", {"\"ProductCountNextStage\": 15", "\"ProductCountNextStage\": 1e999"}, 1,
       "Stages[0].ProductCountNextStage: number 1e999 is out of range"},
      {"Settings/StagesSettings.json", {"\"ProductCountNextStage\": 15", "\"ProductCountNextStage\": 0"}, 1,
       "Stages[0].ProductCountNextStage is 0, outside 1..100000"},
      {"Settings/StagesSettings.json", {"\"StageIcon\": \"icon_bicycle\",", kRemoved}, 1, "Stages[0].StageIcon: missing"},
      {"Settings/StagesSettings.json", {"\"StageType\": \"oldCar\"", "\"StageType\": \"motorcycle\""}, 1,
       "Stages has no entry whose StageType is oldCar"},
      {"Settings/ProductionPopupSettings.json", {"\"_fromButton\": \"OldCarLine\"", "\"_fromButton\": \"BicycleLine\""},
       1, "ProductionItems has no entry whose _fromButton is OldCarLine"},
      {"Settings/ProductionPopupSettings.json", {"\"_price\": 10", "\"_price\": -10"}, 1,
       "ProductionItems[0]._price is -10"},
      {"Settings/UpgradeLists.json", {"\"FieldName\": \"SpeedMovement\"", "\"FieldName\": \"Jump\""}, 1,
       "Lists.Player offers Player/Jump"},
      {"Settings/ColorPalettes.json", {nullptr, R"({"Palettes":{}})"}, 1, "Palettes.Bicycle"},
      {"Settings/ColorPalettes.json", {"\"r\": 0.122", "\"r\": 1.5"}, 1,
       "Palettes.Bicycle._colors[0].r is 1.5, outside 0..1"},
      {"GamePresets/presets.json", {nullptr, nullptr}, 0, "presets.json: file not found; going on without presets"},
      {"GamePresets/presets.json", {nullptr, "{\"Presets\": ["}, 0, "presets.json: not valid JSON"},
      {"GamePresets/presets.json", {nullptr, R"({"Presets":[{"PresetName":"x","Data":"nope"}]})"}, 0,
       "presets.json: Presets[0].Data is not a level snapshot"},
  };
  for (const Case& c : cases) {
    fs::remove_all(assets);
    fs::copy(FACTORY_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    const fs::path file = assets / c.file;
    if (!c.edit.from && !c.edit.to) {
      fs::remove(file);
    } else if (!c.edit.from) {
      std::ofstream(file) << c.edit.to;
    } else {
      std::string text = TestSupport::ReadWholeFile(file.string());
      const auto at = text.find(c.edit.from);
      ASSERT_NE(at, std::string::npos) << c.file << " no longer holds " << c.edit.from;
      text.replace(at, std::strlen(c.edit.from), c.edit.to);
      std::ofstream(file) << text;
    }
    TestSupport::ProgramRun run = TestSupport::RunProgram(
        FACTORY_GAME_EXE, {"--headless", "--frames", "0", "--data-dir", options.dataDir, "--assets-dir", assets.string()});
    const std::string named = fs::path(c.file).filename().string() + ": ";
    EXPECT_EQ(run.exitCode, c.exitCode) << c.file << " / " << c.expected << "\n" << run.err;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << "expected '" << c.expected << "' in: " << run.err;
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
  }
}

}  // namespace
