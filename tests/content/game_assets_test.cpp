// The designer assets as the program loads and checks them at start.
#include "content/game_assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Starts the game program as a separate process on a copy of the shipped assets with one file
// damaged, then checks its exit status and what it wrote to stderr. The table holds the damage and
// the expected outcome, and the loop turns each row into a fresh copy, an edit and a run. The
// fixture supplies a temporary root that holds both the assets copy and the data folder. Since the
// copy is edited by matching text, the rows depend on the exact wording and spacing of the shipped
// files.
class GameAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gameassets-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    // Only named here; the folder is left for the program to create.
    dataDir = (fs::path(root) / "data").string();
  }
  void TearDown() override { fs::remove_all(root); }
  std::string root, dataDir;
};

// One table of damaged assets, each run as a user would start the game. Every error names the
// file and the field and stops the game with status 1; nothing aborts. Presets are only a
// developer's convenience: the game says what is wrong with them and goes on without.
TEST_F(GameAssetsTest, ADamagedAssetStopsTheGameWithAMessageNamingTheFileAndTheField) {
  const fs::path assets = fs::path(root) / "assets";
  // Three forms are used: both null deletes the file, a null `from` makes `to` the whole content,
  // and both set replaces one piece of text. A set `from` needs a non-null `to`, because it goes
  // straight into std::string::replace.
  struct Edit {
    const char* from;  ///< replaced once in the shipped file; nullptr: the whole file
    const char* to;    ///< nullptr with `from` nullptr: the file is deleted
  };
  struct Case {
    // Relative to the assets folder; its last part must also appear in the message, followed by a
    // colon.
    const char* file;
    Edit edit;
    // 1 where the asset is required, 0 for the presets, which the game can go on without.
    int exitCode;
    const char* expected;  ///< in the message, after the file's name
  };
  constexpr const char* kRemoved = "";
  // The first match in the file is the one replaced, so the index in a message follows the shipped
  // order: "ToValue": 10 is first met in Fields[0], "FieldValue": 1.0 in Fields[6]. Values are
  // picked to get past the earlier checks and reach the one meant. Start coins of 40 lie within
  // 0..1000000 but below the line cost of 50. A ToValue of 100 is still within 1..100, so the
  // price rule has to catch it. A ValueStep of 0.001 from 3 to 10 would take 7000 upgrades, over
  // the limit of 1000. 1e999 is valid JSON but too large for a double.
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
      {"Settings/StagesSettings.json", {"\"ProductCountNextStage\": 68", "\"ProductCountNextStage\": 1e999"}, 1,
       "Stages[0].ProductCountNextStage: number 1e999 is out of range"},
      {"Settings/StagesSettings.json", {"\"ProductCountNextStage\": 68", "\"ProductCountNextStage\": 0"}, 1,
       "Stages[0].ProductCountNextStage is 0, outside 1..100000"},
      {"Settings/StagesSettings.json", {"\"StageIcon\": \"icon_bicycle\",", kRemoved}, 1, "Stages[0].StageIcon: missing"},
      {"Settings/StagesSettings.json", {"\"StageType\": \"oldCar\"", "\"StageType\": \"motorcycle\""}, 1,
       "Stages has no entry whose StageType is oldCar"},
      {"Settings/ProductionPopupSettings.json", {"\"_fromButton\": \"OldCarLine\"", "\"_fromButton\": \"BicycleLine\""},
       1, "ProductionItems has no entry whose _fromButton is OldCarLine"},
      {"Settings/ProductionPopupSettings.json", {"\"_price\": 10", "\"_price\": -10"}, 1,
       "ProductionItems[0]._price is -10"},
      {"Settings/UpgradeLists.json", {"\"FieldName\": \"SpeedMovement\"", "\"FieldName\": \"Jump\""}, 1,
       "Lists.Player.UpgradableFields[1] offers Player/Jump"},
      {"Settings/ColorPalettes.json", {nullptr, R"({"Palettes":{}})"}, 1, "Palettes.Bicycle"},
      {"Settings/ColorPalettes.json", {"\"r\": 0.122", "\"r\": 1.5"}, 1,
       "Palettes.Bicycle._colors[0].r is 1.5, outside 0..1"},
      {"GamePresets/presets.json", {nullptr, nullptr}, 0, "presets.json: file not found; going on without presets"},
      {"GamePresets/presets.json", {nullptr, "{\"Presets\": ["}, 0, "presets.json: not valid JSON"},
      {"GamePresets/presets.json", {nullptr, R"({"Presets":[{"PresetName":"x","Data":"nope"}]})"}, 0,
       "presets.json: Presets[0].Data is not a level snapshot"},
  };
  for (const Case& c : cases) {
    // Starting again from the shipped files keeps one row's damage out of the next.
    fs::remove_all(assets);
    fs::copy(FACTORY_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    const fs::path file = assets / c.file;
    if (!c.edit.from && !c.edit.to) {
      fs::remove(file);
    } else if (!c.edit.from) {
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before the program reads it.
      std::ofstream(file) << c.edit.to;
    } else {
      std::string text = TestSupport::ReadWholeFile(file.string());
      const auto at = text.find(c.edit.from);
      // Ends the whole test when the shipped text has changed: running on an undamaged file would
      // say nothing about the check. The row has to be brought in line with the asset.
      ASSERT_NE(at, std::string::npos) << c.file << " no longer holds " << c.edit.from;
      text.replace(at, std::strlen(c.edit.from), c.edit.to);
      std::ofstream(file) << text;
    }
    // A process of its own lets the test see the real exit status. Zero frames are enough, because
    // the assets are checked at start; a row that expects status 0 then ends at once.
    TestSupport::ProgramRun run = TestSupport::RunProgram(
        FACTORY_GAME_EXE, {"--headless", "--frames", "0", "--data-dir", dataDir, "--assets-dir", assets.string()});
    // For "Settings/GameBalance.json" this gives "GameBalance.json: ". It is looked for separately
    // because many rows expect only the field's part of the message.
    const std::string named = fs::path(c.file).filename().string() + ": ";
    // Not fatal, so one failing row does not hide the results of the rows after it.
    EXPECT_EQ(run.exitCode, c.exitCode) << c.file << " / " << c.expected << "\n" << run.err;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << "expected '" << c.expected << "' in: " << run.err;
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
  }
}

}  // namespace
