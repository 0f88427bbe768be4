/*
 * Checks how the saved records are written, read back and repaired. Most tests put text into a
 * CountingStore, run GameDataBase::Initialize on it and look both at the record objects and at
 * what the store holds afterwards, since Initialize writes back as well as reads. Start coins have
 * to be set before Initialize, as the repair uses them. The remaining tests cover the keyed
 * models, the presets and text names under an assets folder that is set for the whole process, and
 * a save that goes through a real store on disk.
 */
#include "persistence/game_data_base.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "persistence/presets.h"
#include "persistence/restorable.h"
#include "persistence/save_load.h"
#include "persistence/serializer.h"
#include "platform/device/text_resources.h"
#include "platform/store/pref_store.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::GameDataBase;

/// A store in memory that counts writes and flushes.
struct CountingStore final : GameFramework::ISaveRestore {
  std::map<std::string, std::string> values;
  int saves = 0;
  int flushes = 0;
  void Save(const std::string& key, const std::string& value) override {
    values[key] = value;
    ++saves;
  }
  // A key that is not there reads as an empty string, just like an empty record; HasKey is what
  // tells the two apart.
  std::string Load(const std::string& key) override {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  bool HasKey(const std::string& key) override { return values.count(key) != 0; }
  void SaveForce() override { ++flushes; }
};

// Clears the count of the first stage alone. The expected text has 0 for the three stages, so the
// other two must be 0 by default already.
GameStagesData DesignerStages() {
  GameStagesData d = GameStagesData::Default();
  d.StagesData[0].ProductCount = 0;
  return d;
}

TEST(GameDataBase, FirstStartStoresTheDefaultRecordsInTheirFormats) {
  CountingStore store;
  GameDataBase db(DesignerStages());
  db.Initialize(&store);
  // Compared as whole text, so the order of the members, the spacing and forms such as 0.0 are
  // part of the stored format.
  EXPECT_EQ(store.values[GameDataBase::PlayerDataKey],
            R"({"PurchasedHelpers":[],"HelperHires":[],"PlayerStartPosition":{"x":0.0,"y":0.0,"z":0.0},"FullParkTutorialDone":false,)"
            R"("MainTutorialDone":false,"CurLevel":0,"_coins":0,"_curState":0,"_stateProducts":0})");
  EXPECT_EQ(store.values[GameDataBase::StagesDataKey],
            R"({"CurStage":0,"StagesData":[{"StageType":1,"ProductCount":0,"IsStageDone":false},)"
            R"({"StageType":2,"ProductCount":0,"IsStageDone":false},{"StageType":3,"ProductCount":0,"IsStageDone":false}]})");
  // Asked before the next line, because operator[] on the map would create the missing key with an
  // empty value.
  ASSERT_TRUE(store.HasKey(GameDataBase::FactoryDataKey));
  EXPECT_EQ(store.values[GameDataBase::FactoryDataKey], "");
  EXPECT_EQ(db.FactoryData().SerializedData(), "");
}

TEST(GameDataBase, EveryChangeOfTheRecordsSavesAllThreeKeysAndFlushes) {
  CountingStore store;
  GameDataBase db;
  db.Initialize(&store);
  int notified = 0;
  db.PlayerData().OnCoinsChanged.Add([&](int) { ++notified; });

  // The count after Initialize is the base. The changes below add up to 4: SetCoins(0), the first
  // PurchaseHelper, SetCoins(5) and SetSerializedData; the repeated purchase, the reset of a
  // helper never hired and the direct write add none.
  int flushes = store.flushes;
  db.PlayerData().SetCoins(0);  // the same value still notifies and saves
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(store.flushes, flushes + 1);

  db.PlayerData().PurchaseHelper("Helper A");
  db.PlayerData().PurchaseHelper("Helper A");
  EXPECT_EQ(db.PlayerData().PurchasedHelpers.size(), 1u);
  EXPECT_EQ(store.flushes, flushes + 2);

  db.PlayerData().ResetHelper("never hired");
  db.PlayerData().FullParkTutorialDone = true;  // written directly: no save yet
  EXPECT_EQ(store.flushes, flushes + 2);
  EXPECT_EQ(store.values[GameDataBase::PlayerDataKey].find("\"FullParkTutorialDone\":true"), std::string::npos);

  // The save writes the record whole, so the mark set directly above goes out along with the
  // coins.
  db.PlayerData().SetCoins(5);
  EXPECT_NE(store.values[GameDataBase::PlayerDataKey].find("\"FullParkTutorialDone\":true"), std::string::npos);
  db.FactoryData().SetSerializedData("{\"Models\":[]}");
  EXPECT_EQ(store.values[GameDataBase::FactoryDataKey], "{\"Models\":[]}");
  EXPECT_EQ(store.flushes, flushes + 4);
}

TEST(GameDataBase, AHandEditedRecordIsReadBackIntoTheSameRecordObject) {
  CountingStore store;
  store.values[GameDataBase::PlayerDataKey] =
      R"({"PurchasedHelpers":["H"],"PlayerStartPosition":{"x":1,"y":2,"z":3},"CurLevel":0,"_coins":777})";
  GameDataBase db;
  // A reference to the record may be held from before the read, so Initialize has to fill this
  // object and not put a new one in its place.
  GameFramework::PlayerData* before = &db.PlayerData();
  db.Initialize(&store);
  EXPECT_EQ(&db.PlayerData(), before);
  EXPECT_EQ(db.PlayerData().Coins(), 777);
  EXPECT_EQ(db.PlayerData().PurchasedHelpers, std::vector<std::string>{"H"});
  EXPECT_EQ(db.PlayerData().PlayerStartPosition, glm::vec3(1, 2, 3));
  // The notifications still reach the database after the read.
  int flushes = store.flushes;
  db.PlayerData().SetCoins(778);
  EXPECT_EQ(store.flushes, flushes + 1);
}

TEST(GameDataBase, UnreadableRecordsStartFromDefaultsAndKeepWhatWasReadable) {
  struct Case {
    const char* player;
    int coins;
    int curLevel;
    bool keptAside;
  };
  const Case cases[] = {
      {"}}not json at all", 0, 0, true},
      {R"({"_coins":"lots","CurLevel":2})", 0, 2, true},   // wrong type: only that member defaults
      {R"({"_coins":12,"CurLevel":1})", 12, 1, false},
  };
  for (const Case& c : cases) {
    CountingStore store;
    store.values[GameDataBase::PlayerDataKey] = c.player;
    store.values[GameDataBase::StagesDataKey] = R"({"CurStage":2,"StagesData":"broken"})";
    store.values[GameDataBase::FactoryDataKey] = R"({"Models":[]})";
    GameDataBase db;
    testing::internal::CaptureStderr();
    db.Initialize(&store);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(db.PlayerData().Coins(), c.coins) << c.player;
    EXPECT_EQ(db.PlayerData().CurLevel, c.curLevel) << c.player;
    EXPECT_EQ(store.HasKey(std::string(GameDataBase::PlayerDataKey) + ".unreadable"), c.keptAside) << c.player;
    // The stage record keeps its readable stage and gets back the three entries it lost.
    EXPECT_EQ(db.StagesData().CurStage, GameStagesType::motorcycle);
    ASSERT_EQ(db.StagesData().StagesData.size(), 3u);
    EXPECT_NE(db.StagesData().GetStageData(GameStagesType::oldCar), nullptr);
    // Writing the defaults back never overwrites a record that was still good.
    EXPECT_EQ(store.values[GameDataBase::FactoryDataKey], R"({"Models":[]})");
    EXPECT_NE(store.values[GameDataBase::StagesDataKey].find("\"CurStage\":2"), std::string::npos);
  }
}

TEST(GameDataBase, ADamagedPlayerRecordIsKeptAsideAndItsCoinsStayPlayable) {
  // Differs from 0 and from the amounts stored below, so a result of 250 can only be the start
  // coins.
  constexpr int kStart = 250;
  struct Case {
    const char* player;
    int coins;           ///< coins after the read
    int curLevel;        ///< a readable member next to the damaged one survives
    bool keptAside;      ///< the stored text is kept under PlayerDataKey.unreadable
    const char* warned;  ///< a text the warning holds, or "" for no warning
  };
  // Text that spells a whole number in range is taken, so " 1.5e2 " gives 150, but the record
  // still counts as damaged because the type is wrong. 99999999999 is above the 2147483647 a
  // 32-bit int holds and falls back to 250, as do null, lists and objects. When only CurLevel is
  // bad, the 40 coins stay.
  const Case cases[] = {
      {R"({"_coins":"abc","CurLevel":2})", kStart, 2, true, "the start coins"},
      {R"({"_coins":1e308,"CurLevel":2})", kStart, 2, true, "the start coins"},
      {R"({"_coins":null,"CurLevel":2})", kStart, 2, true, "the start coins"},
      {R"({"_coins":[1,2],"CurLevel":2})", kStart, 2, true, "the start coins"},
      {R"({"_coins":{"x":1},"CurLevel":2})", kStart, 2, true, "the start coins"},
      {R"({"_coins":"150","CurLevel":2})", 150, 2, true, "the number the stored text says"},
      {R"({"_coins":" 1.5e2 ","CurLevel":2})", 150, 2, true, "the number the stored text says"},
      {R"({"_coins":"99999999999","CurLevel":2})", kStart, 2, true, "the start coins"},
      {R"({"_coins":40,"CurLevel":"two"})", 40, 0, true, "CurLevel"},  // a bad field other than the coins
      {R"({"CurLevel":"two"})", kStart, 0, true, "the start coins"},  // no coins stored: never none at all
      {"}}not json at all", kStart, 0, true, "the start coins"},
      {R"(["a record in an array"])", kStart, 0, true, "the start coins"},
      {R"({"_coins":40.0,"CurLevel":2})", 40, 2, false, ""},           // a whole number is still one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    CountingStore store;
    store.values[GameDataBase::PlayerDataKey] = c.player;
    GameDataBase db;
    db.SetStartCoins(kStart);
    testing::internal::CaptureStderr();
    db.Initialize(&store);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(db.PlayerData().Coins(), c.coins);
    EXPECT_EQ(db.PlayerData().CurLevel, c.curLevel);
    const std::string aside = std::string(GameDataBase::PlayerDataKey) + ".unreadable";
    if (c.keptAside) {
      EXPECT_EQ(store.values[aside], c.player);  // the original text, byte for byte
    } else {
      EXPECT_FALSE(store.HasKey(aside));
    }
    // The repaired record is what is stored now, with the coins the player plays with.
    auto stored = Engine::Json::Value::parse(store.values[GameDataBase::PlayerDataKey]);
    EXPECT_EQ(stored["_coins"], c.coins);
    if (*c.warned) {
      EXPECT_NE(err.find(c.warned), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
    // Reading the repaired store again changes nothing and warns no more.
    GameDataBase again;
    again.SetStartCoins(kStart);
    testing::internal::CaptureStderr();
    // The first Initialize stored the repaired record, so this read must find nothing to repair;
    // otherwise the same warning would come back at every start.
    again.Initialize(&store);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(again.PlayerData().Coins(), c.coins);
  }
}

TEST(RestorableDataModels, KeysMatchExactlyAndTheFirstDuplicateWins) {
  GameFramework::RestorableDataModels models;
  // "Factory" is there twice and the first must be returned; "factory" differs by case and is a
  // key of its own.
  models.Models = {{"Factory", "first"}, {"factory", "lower"}, {"Factory", "second"}};
  ASSERT_NE(models.GetByKeyName("Factory"), nullptr);
  EXPECT_EQ(models.GetByKeyName("Factory")->Data, "first");
  EXPECT_EQ(models.GetByKeyName("factory")->Data, "lower");
  EXPECT_EQ(models.GetByKeyName("FACTORY"), nullptr);
  EXPECT_EQ(models.GetByKeyName("Factory "), nullptr);
}

// Gives each test its own assets folder with an empty GamePresets in it. Restore takes no path: it
// reads through the assets folder set in TextResources, so SetUp points that at the temporary
// folder and TearDown must reset it before later tests run. A test that has not called Write sees
// a missing resource.
class PresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/presets-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directories(fs::path(dir) / "GamePresets");
    Engine::TextResources::SetAssetsDir(dir);
  }
  void TearDown() override {
    Engine::TextResources::SetAssetsDir("");
    fs::remove_all(dir);
  }
  // The stream is a temporary and closes at the end of the statement, so the text is in the file
  // before Restore reads it.
  void Write(const std::string& text) { std::ofstream(fs::path(dir) / "GamePresets" / "presets.json") << text; }
  std::string dir;
};

TEST_F(PresetsTest, PresetsAreReadInFileOrderWithTheirSnapshotTextsVerbatim) {
  // The second Data is not JSON, which shows that Restore hands the text on without parsing it.
  Write(R"({"Presets":[{"PresetName":"One","Data":"{\"Models\":[]}"},{"PresetName":"Two","Data":"not parsed here"}]})");
  GameFramework::PresetsData presets;
  presets.Restore();
  ASSERT_TRUE(presets.Presets);
  ASSERT_EQ(presets.Presets->size(), 2u);
  EXPECT_EQ((*presets.Presets)[0].PresetName, "One");
  EXPECT_EQ((*presets.Presets)[1].PresetName, "Two");
  EXPECT_EQ((*presets.Presets)[1].Data, "not parsed here");
}

TEST_F(PresetsTest, AMissingResourceGivesAnEmptyListAndAMalformedOneNoList) {
  GameFramework::PresetsData missing;
  missing.Restore();
  // Presets tells two cases apart: set but empty when there is no file, not set when the file
  // cannot be read as presets.
  ASSERT_TRUE(missing.Presets);
  EXPECT_TRUE(missing.Presets->empty());
  Write("{\"Presets\": [ {\"PresetName\": 3} ]");
  GameFramework::PresetsData malformed;
  malformed.Restore();
  EXPECT_FALSE(malformed.Presets);
}

TEST(TextResources, NamesCannotLeaveTheAssetsFolder) {
  // An empty name, absolute paths, steps to a parent, empty or dot segments, a trailing slash,
  // backslashes and a drive letter. TryRead has to refuse these as well and give a message.
  const char* bad[] = {"", "/etc/passwd", "../secrets", "GamePresets/../../x", "a//b", "a/./b", "a\\b", "C:x", "a/"};
  for (const char* name : bad) {
    EXPECT_FALSE(Engine::TextResources::IsValidName(name)) << name;
    std::string error;
    EXPECT_FALSE(Engine::TextResources::TryRead(name, &error)) << name;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(Engine::TextResources::IsValidName("GamePresets/presets"));
  // Names carry no extension; PathOf adds .json.
  EXPECT_EQ(fs::path(Engine::TextResources::PathOf("GamePresets/presets")).filename(), "presets.json");
}

TEST(SaveLoad, ReadsAndWritesTheStoreItIsGiven) {
  char tmpl[] = "/tmp/saveload-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  {
    // The inner scope closes this store before a second one opens the same folder, so the value
    // read below comes from disk and not from memory.
    Engine::PrefStore store(tmpl);
    GameFramework::SaveLoad saveLoad(&store);
    EXPECT_EQ(saveLoad.Load("absent"), "");
    saveLoad.Save("k", "v");
    saveLoad.SaveForce();
  }
  Engine::PrefStore store(tmpl);
  EXPECT_EQ(store.Get("k"), "v");
  fs::remove_all(tmpl);
}

}  // namespace

namespace {

TEST(GameDataBase, ADamagedTutorialMarkIsReadAsNotPlayedWithAMessageAndTheRestKept) {
  struct Case {
    const char* player;
    bool mainDone;
  };
  // Only a JSON true counts as played: the text "yes" and the number 1 are not converted and leave
  // the mark false. The 40 coins and the other mark must come through in each case.
  const Case cases[] = {
      {R"({"_coins":40,"MainTutorialDone":"yes","FullParkTutorialDone":true})", false},
      {R"({"_coins":40,"MainTutorialDone":1,"FullParkTutorialDone":true})", false},
      {R"({"_coins":40,"MainTutorialDone":true,"FullParkTutorialDone":true})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    CountingStore store;
    store.values[GameDataBase::PlayerDataKey] = c.player;
    GameDataBase db;
    testing::internal::CaptureStderr();
    db.Initialize(&store);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(db.PlayerData().MainTutorialDone, c.mainDone);
    EXPECT_TRUE(db.PlayerData().FullParkTutorialDone);
    EXPECT_EQ(db.PlayerData().Coins(), 40);
    if (c.mainDone) EXPECT_EQ(err, "");
    else EXPECT_NE(err.find("MainTutorialDone"), std::string::npos) << err;
  }
}

}  // namespace
