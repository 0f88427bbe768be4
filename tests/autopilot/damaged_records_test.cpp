// Damaged stored progress never leaves a game stuck: each stored record damaged in many ways
// (deleted, emptied, not JSON, the wrong shape, values out of range, far too long) starts a
// game that says what it mended and that the autopilot plays on to its next line purchase.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <iostream>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autopilot/pilot.h"
#include "balance/balance_service.h"
#include "content/game_app.h"
#include "content/game_presets.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "game/game_level.h"
#include "persistence/game_data_base.h"
#include "persistence/save_restore.h"
#include "persistence/serializer.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/store/pref_store.h"
#include "platform/ui/ui_system.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::GameDataBase;
using Json = nlohmann::json;

constexpr double kFrame = 1.0 / 60.0;
const char* const kBalanceKey = Gameplay::Balance::BalanceService::BalanceSaveKey;

/// The game booted in this process on `dataDir`, with the autopilot's thumb on the joystick.
struct Game {
  // A step that fails returns early with `error` set and `ok` false. The destructor still runs
  // then, so `prepared` records whether there is a game to shut down.
  explicit Game(const std::string& dataDir, std::uint64_t seed = 5) {
    Engine::Random::Global().Seed(seed);
    GameFramework::GameSystems::ResetForTests();
    Content::GameOptions options;
    options.dataDir = dataDir;
    options.assetsDir = FACTORY_SOURCE_DIR "/assets";
    if (!Content::PrepareGame(options, &error)) return;
    prepared = true;
    world = std::make_unique<Engine::World>();
    world->Module<Engine::Input>();
    world->Module<Engine::UiSystem>().SetScreenSize(540, 960);
    Content::RegisterScenes(*world);
    Content::StartGame(*world);
    // Half a second of game time (30 frames) passes before the factory is looked up and the pilot
    // made, so nobody plays during these frames.
    for (int i = 0; i < 30; ++i) world->Step(kFrame);
    factory = world->FindObjectOfType<Factory>(true);
    if (!factory) {
      error = "no level: " + world->ActiveSceneName();
      return;
    }
    pilot = std::make_unique<Autopilot::Pilot>(*world, seed);
    ok = true;
  }
  ~Game() {
    // The pilot was built on the world and goes before it; the game's services are shut down last.
    pilot.reset();
    world.reset();
    if (prepared) Content::ShutdownGame();
  }
  GameDataBase& DataBase() { return *GameFramework::GameSystems::Services()->Resolve<GameDataBase>(); }
  // Needs a Game whose `ok` is true, since `factory` is null otherwise. A missing line counts as
  // closed.
  int OpenLines() const {
    int n = 0;
    for (int i = 0; i < 3; ++i)
      if (AssemblyLine* l = factory->Line(i); l && l->IsActive()) ++n;
    return n;
  }
  /// Plays until one more line is open than now; false when `maxSeconds` of game time pass first.
  bool PlayToNextLine(double maxSeconds) {
    const int start = OpenLines();
    // With all three lines open there is nothing left to buy, which counts as success without
    // playing a frame.
    if (start == 3) return true;
    const double end = world->TimeSinceStart() + maxSeconds;
    while (world->TimeSinceStart() < end) {
      pilot->Tick();
      world->Step(kFrame);
      // Sampled after every step and before the purchase check, so a balance that dips below zero
      // for a single frame is still seen, even in the frame that opens the line.
      lowestCoins = std::min(lowestCoins, DataBase().PlayerData().Coins());
      if (OpenLines() > start) return true;
    }
    return false;
  }

  std::string error;
  bool prepared = false, ok = false;
  std::unique_ptr<Engine::World> world;
  std::unique_ptr<Autopilot::Pilot> pilot;
  Factory* factory = nullptr;
  // Starts at the top of the range so that the first sample replaces it; if no frame is played,
  // the tests' check against 0 still passes.
  int lowestCoins = INT_MAX;
};

// SQLite in write-ahead mode can hold committed data in the "-wal" file that has not reached the
// main file yet, so both are copied. A file that does not exist is skipped. The target folder must
// not hold a store already, as copy_file refuses to overwrite.
void CopyStore(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const char* suffix : {"", "-wal"})
    if (fs::exists(from + "/prefs.sqlite" + suffix))
      fs::copy_file(from + "/prefs.sqlite" + suffix, to + "/prefs.sqlite" + suffix);
}

/// Changes the stored value of `key` in the store of `dataDir` (nullopt deletes it).
void Damage(const std::string& dataDir, const std::string& key,
            const std::function<std::optional<std::string>(const std::string&)>& change) {
  // The store is opened directly, with no game running on the folder. A key that is not stored
  // reaches `change` as an empty text.
  Engine::PrefStore store(dataDir);
  const std::optional<std::string> value = change(store.Get(key).value_or(""));
  if (value) store.Set(key, *value);
  else store.DeleteKey(key);
  // Written out before the game under test opens the same folder.
  store.Flush();
}

/// A stored JSON record with `edit` applied.
std::function<std::optional<std::string>(const std::string&)> EditJson(std::function<void(Json&)> edit) {
  return [edit](const std::string& text) -> std::optional<std::string> {
    // Parsing without exceptions gives a discarded value for text that is no JSON, such as the
    // empty text of a missing key. The edit then works on an empty object, so it can set members
    // in either case.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) j = Json::object();
    edit(j);
    return j.dump();
  };
}
// Replaces whatever was stored. The value is captured by copy because the returned function
// outlives this call.
std::function<std::optional<std::string>(const std::string&)> Set(std::string value) {
  return [value](const std::string&) -> std::optional<std::string> { return value; };
}
// The empty optional is what tells Damage to delete the key.
std::optional<std::string> Deleted(const std::string&) { return std::nullopt; }

class DamagedRecords : public ::testing::Test {
 protected:
  /// Two stored games the damage is done to: a fresh one (nothing stored), and one started from
  /// the bicycle preset and played until its stage is done, with an upgrade stored (the
  /// balance record) and coins short of the motorcycle line.
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/factory-damaged-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    const std::string base = root + "/bicycle-done";
    {
      // Game takes no preset, so a first boot without a world applies it and shuts down again. The
      // Game below then starts on the same folder from what was stored.
      std::string error;
      Content::GameOptions options;
      options.dataDir = base;
      options.assetsDir = FACTORY_SOURCE_DIR "/assets";
      GameFramework::GameSystems::ResetForTests();
      ASSERT_TRUE(Content::PrepareGame(options, &error)) << error;
      ASSERT_TRUE(Content::ApplyPreset("Bicycle line open"));
      Content::ShutdownGame();
    }
    Game game(base, 3);
    ASSERT_TRUE(game.ok) << game.error;
    auto done = [&] {
      // The stage may have no data, which counts as not done.
      const GameStageData* d = game.DataBase().StagesData().GetStageData(GameStagesType::bicycle);
      return d && d->IsStageDone;
    };
    // At most 54,000 frames, 15 minutes of game time, so a pilot that gets nowhere fails the
    // assertion below instead of hanging the suite.
    for (int frame = 0; frame < 60 * 900 && !done(); ++frame) {
      game.pilot->Tick();
      game.world->Step(kFrame);
    }
    ASSERT_TRUE(done());
    // The cases need a line still to be bought: PlayToNextLine returns at once when all three are
    // open, and would then prove nothing.
    ASSERT_EQ(game.OpenLines(), 1);
    auto* balance = GameFramework::GameSystems::Services()->Resolve<Gameplay::Balance::BalanceService>();
    GameFramework::JsonSerializer serializer;
    // The balance fields are put into the store here explicitly, so the cases on this key have a
    // full record to damage.
    Engine::PrefStore::Shared()->Set(kBalanceKey, serializer.Serialize(balance->GetBalanceSaveFields()));
    // Taken at the end of play; `coinsKept` compares a mended game with this amount to show that
    // damage to another record cost no coins.
    baseCoins = game.DataBase().PlayerData().Coins();
  }
  static void TearDownTestSuite() { fs::remove_all(root); }

  /// A copy of the named base ("fresh" or "bicycle-done") to damage.
  std::string Copy(const std::string& base) {
    // The "fresh" base gives an empty folder, so the game starts with nothing stored but the
    // damage itself.
    const std::string dir = root + "/case-" + std::to_string(++cases);
    fs::create_directories(dir);
    if (base != "fresh") CopyStore(root + "/" + base, dir);
    return dir;
  }

  static std::string root;
  static int baseCoins;
  int cases = 0;
};
std::string DamagedRecords::root;
int DamagedRecords::baseCoins = 0;

TEST_F(DamagedRecords, EachFoundStuckCaseIsMendedWithAMessageAndPlaysOnToTheNextLine) {
  using Edit = std::function<std::optional<std::string>(const std::string&)>;
  // The level's data is a JSON text inside a JSON string, hence the escaped quotes. Here all three
  // lines are stored closed, although the base game has paid for the bicycle line.
  const std::string closed =
      R"({"Models":[{"KeyName":"Factory","Data":"{\"AssembleLines\":[{\"KeyName\":\"Bicycle Assembly Line\",\"IsOpen\":false},{\"KeyName\":\"Motocycle Assembly Line\",\"IsOpen\":false},{\"KeyName\":\"OldCar Assembly Line\",\"IsOpen\":false}]}"}]})";
  // The same shape with the second line open and the first closed, an order that buying the lines
  // in turn does not produce.
  const std::string motorcycleOnly =
      R"({"Models":[{"KeyName":"Factory","Data":"{\"AssembleLines\":[{\"KeyName\":\"Bicycle Assembly Line\",\"IsOpen\":false},{\"KeyName\":\"Motocycle Assembly Line\",\"IsOpen\":true},{\"KeyName\":\"OldCar Assembly Line\",\"IsOpen\":false}]}"}]})";
  // One row of the table: `edit` is applied to the text under `key` in a copy of `base`, and
  // `message` must then turn up on stderr. `atStart` runs after the boot's 30 frames and before
  // the pilot's first move, so it sees the mended state and not the result of play.
  struct Case {
    const char* what;
    const char* base;
    const char* key;
    Edit edit;
    const char* message;                   ///< a text the game prints about it
    std::function<void(Game&)> atStart;  ///< what the mended game holds at start
  };
  auto bicycleOpen = [](Game& g) { EXPECT_TRUE(g.factory->Line(0)->IsActive()); };
  auto coinsKept = [](Game& g) {
    EXPECT_EQ(g.DataBase().PlayerData().Coins(), baseCoins);
    EXPECT_TRUE(g.factory->Line(0)->IsActive());
  };
  // 60 is what a game without a usable player record begins with, as opposed to `baseCoins`, which
  // the base game had earned.
  auto startCoins = [](Game& g) { EXPECT_EQ(g.DataBase().PlayerData().Coins(), 60); };
  auto levelZero = [](Game& g) { EXPECT_EQ(g.DataBase().PlayerData().CurLevel, 0); };
  auto bicycleCurrent = [](Game& g) {
    EXPECT_EQ(g.DataBase().StagesData().CurStage, GameStagesType::bicycle);
    EXPECT_GE(g.DataBase().StagesData().GetStageData(GameStagesType::bicycle)->ProductCount, 0);
  };
  auto noCheck = [](Game&) {};
  // Returns a check on one balance field. It asks for a minimum and not an exact value, so a field
  // raised by an upgrade passes too. The captured pointers must be string literals or live as long
  // as the table.
  auto balanceIs = [](const char* prefix, const char* name, float atLeast) {
    return [=](Game&) {
      auto* b = GameFramework::GameSystems::Services()->Resolve<Gameplay::Balance::BalanceService>();
      EXPECT_GE(b->GetBalanceSaveFields().GetFieldValue(prefix, name), atLeast) << prefix << "." << name;
    };
  };
  // Applies `f` to the entries of the balance record one by one; an `f` that tests the prefix or
  // name leaves the others as they were.
  auto eachField = [](std::function<void(Json&)> f) {
    return EditJson([f](Json& j) {
      for (Json& e : j["Fields"]) f(e);
    });
  };
  const std::string fiftyMegabytes(50u << 20, 'x');
  // Valid JSON, but at four characters per entry it comes to about 4 MB. The record holds 100
  // coins while the case expects the 60 start coins, which shows that it was set aside whole and
  // not read in part.
  Json millionHelpers = {{"_coins", 100}, {"PurchasedHelpers", std::vector<std::string>(1000000, "h")}};
  // The price case alone uses the fresh base: with nothing else stored, the 99999 is the one
  // record the game finds, and the pilot has to buy its first line from there. The other rows
  // start with the bicycle stage done and have to reach a further purchase.
  const Case cases[] = {
      {"damaged snapshot, the bicycle line paid", "bicycle-done", GameDataBase::FactoryDataKey, Set("}}not json"),
       "paid for", bicycleOpen},
      {"deleted snapshot", "bicycle-done", GameDataBase::FactoryDataKey, Deleted, "no level snapshot", coinsKept},
      {"snapshot with every line closed, the bicycle price 0", "bicycle-done", GameDataBase::FactoryDataKey,
       Set(closed), "paid for", bicycleOpen},
      {"price left above the line's price", "fresh", "BicycleLine", Set("99999"), "above the line's price", noCheck},
      {"CurLevel -1", "bicycle-done", GameDataBase::PlayerDataKey, EditJson([](Json& j) { j["CurLevel"] = -1; }),
       "is no level", levelZero},
      {"CurLevel 1", "bicycle-done", GameDataBase::PlayerDataKey, EditJson([](Json& j) { j["CurLevel"] = 1; }),
       "is no level", levelZero},
      {"CurLevel 5", "bicycle-done", GameDataBase::PlayerDataKey, EditJson([](Json& j) { j["CurLevel"] = 5; }),
       "is no level", levelZero},
      {"player record without _coins", "bicycle-done", GameDataBase::PlayerDataKey,
       EditJson([](Json& j) { j.erase("_coins"); }), "start coins", startCoins},
      {"player record {}", "bicycle-done", GameDataBase::PlayerDataKey, Set("{}"), "start coins", startCoins},
      {"player record deleted", "bicycle-done", GameDataBase::PlayerDataKey, Deleted, "start coins", startCoins},
      {"balance entries without FieldValue", "bicycle-done", kBalanceKey,
       eachField([](Json& e) { e.erase("FieldValue"); }), "set to the value", balanceIs("Player", "Capacity", 1)},
      {"the worker's fields at -1e6", "bicycle-done", kBalanceKey, eachField([](Json& e) {
         // Only entries with the prefix "Player" are changed; the rest of the record stays valid.
         if (e["Prefix"] == "Player") e["FieldValue"] = -1e6;
       }),
       "set to the value", balanceIs("Player", "SpeedMovement", 1)},
      {"capacities of 0", "bicycle-done", kBalanceKey, eachField([](Json& e) {
         // Changes the capacity under every prefix; the check then looks at one that is not the
         // player's.
         if (e["FieldName"] == "Capacity") e["FieldValue"] = 0;
       }),
       "set to the value", balanceIs("BicyclePaint", "Capacity", 1)},
      {"negative stage counts", "bicycle-done", GameDataBase::StagesDataKey, EditJson([](Json& j) {
         for (Json& s : j["StagesData"]) s["ProductCount"] = -1000;
         // The base game was stored with this stage done. With the mark cleared, the stage is open
         // again, and the pilot has to finish it from the mended count before the next line can be
         // bought.
         j["StagesData"][0]["IsStageDone"] = false;
       }),
       "set to 0", bicycleCurrent},
      {"a player record of a million entries", "bicycle-done", GameDataBase::PlayerDataKey, Set(millionHelpers.dump()),
       "far more than a record holds", startCoins},
      {"a 50 MB snapshot", "bicycle-done", GameDataBase::FactoryDataKey, Set(fiftyMegabytes),
       "far more than a record holds", coinsKept},
      {"only a later line stored open", "bicycle-done", GameDataBase::FactoryDataKey, Set(motorcycleOnly),
       "stored closed before an open line", bicycleOpen},
      {"the old-car price paid before its turn", "bicycle-done", "OldCarLine", Set("-5"), "whose turn has not come",
       [](Game& g) { EXPECT_FALSE(g.factory->Line(2)->IsActive()); }},
      {"a start position outside the hall", "bicycle-done", GameDataBase::PlayerDataKey,
       EditJson([](Json& j) { j["PlayerStartPosition"] = {{"x", -5000.0}, {"y", 0.0}, {"z", 9000.0}}; }),
       "is no start of this level", [](Game& g) {
         // The planted position lies more than 10,000 units from the origin, so a player within
         // 100 units cannot have started there.
         EXPECT_LT(glm::length(g.world->Find("Player")->GetTransform().Position()), 100.0f);
       }},
      {"a 50 MB balance record", "bicycle-done", kBalanceKey, Set(fiftyMegabytes), "far more than the record holds",
       balanceIs("Player", "Capacity", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = Copy(c.base);
    Damage(dir, c.key, c.edit);
    // Capturing begins before the boot, because the messages about mended records are printed
    // while the game starts.
    testing::internal::CaptureStderr();
    bool bought = false;
    {
      // The inner block ends the game before the captured text is read and the store is opened
      // again, so both include what the shutdown does.
      Game game(dir);
      if (game.ok) {
        c.atStart(game);
        bought = game.PlayToNextLine(900);
        EXPECT_GE(game.lowestCoins, 0);
      } else {
        // A failed boot is recorded without leaving the loop: the captured stderr must still be
        // fetched, as gtest allows one capture at a time, and the remaining cases should run.
        ADD_FAILURE() << game.error;
      }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(bought) << "the autopilot bought no line\n" << err.substr(0, 2000);
    EXPECT_NE(err.find(c.message), std::string::npos) << err.substr(0, 2000);
    // The stored record is never simply lost: what could not be used is kept aside.
    {
      Engine::PrefStore store(dir);
      const std::string key = c.key;
      // The texts "far more than a record holds" and "far more than the record holds" share this
      // beginning; both stand for records refused for their size, which must leave a copy under
      // the second key.
      if (std::string(c.message).find("far more") != std::string::npos) {
        EXPECT_TRUE(store.HasKey(key + ".unreadable"));
      }
      // Whatever was planted, the record now under the key must be of a size the next start
      // accepts. A missing key counts as size 0.
      EXPECT_LT(store.Get(key).value_or("").size(), GameFramework::kMaxRecordBytes);
    }
    fs::remove_all(dir);
  }
}

TEST_F(DamagedRecords, CoinsAtTheTopOfTheirRangeSaturateInsteadOfWrapping) {
  const std::string dir = Copy("bicycle-done");
  Game game(dir);
  ASSERT_TRUE(game.ok) << game.error;
  // Ten below the top, so the first 50 would run 40 past the range and must stop at INT_MAX. The
  // second payment starts from INT_MAX itself and must leave it there.
  game.DataBase().PlayerData().SetCoins(INT_MAX - 10);
  auto* level = GameFramework::GameSystems::SceneServices()->Resolve<GameFramework::GameLevel>();
  ASSERT_NE(level, nullptr);
  level->GetMoney(50);  // a sale's notes taken from the pile
  EXPECT_EQ(game.DataBase().PlayerData().Coins(), INT_MAX);
  level->GetMoney(50);
  EXPECT_EQ(game.DataBase().PlayerData().Coins(), INT_MAX);
}

// The broad table: every stored key of the game, damaged in each of these ways. Every case must
// start a game that plays on to its next line purchase, and a text that cannot be read as its
// record must be kept under "<key>.unreadable".
struct DamageKind {
  const char* name;
  bool unreadable;  ///< no game can read this text as the record it replaces
  // `stored` is the key's present text, empty if there is none, and `other` is the text of a
  // different record. An empty optional deletes the key.
  std::function<std::optional<std::string>(const std::string& stored, const std::string& other)> make;
};

/// Every number in a JSON text changed by `f` (the text unchanged when it is no JSON).
std::string MapNumbers(const std::string& text, const std::function<double(double)>& f) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return text;
  // A std::function, so that the lambda can call itself for nested arrays and objects. Strings are
  // left alone, so numbers in a JSON text held inside a string, like the level data in the
  // snapshot, do not change.
  std::function<void(Json&)> walk = [&](Json& v) {
    // Results are stored as doubles, so whole numbers come back with a fraction: negated, {"a":5}
    // becomes {"a":-1005.0}.
    if (v.is_number()) v = f(v.get<double>());
    else if (v.is_structured())
      for (Json& c : v) walk(c);
  };
  walk(j);
  return j.dump();
}

const std::vector<DamageKind>& DamageKinds() {
  // The order matters: tests pick their half by index, so a kind added or moved can change which
  // test runs it. "deleted", "empty" and "{}" are not marked unreadable, as they hold no text
  // worth keeping, and neither is another record's text, which is valid JSON.
  static const std::vector<DamageKind> damages = {
      {"deleted", false, [](const std::string&, const std::string&) { return std::optional<std::string>(); }},
      {"empty", false, [](const std::string&, const std::string&) { return std::optional<std::string>(""); }},
      {"not JSON", true, [](const std::string&, const std::string&) { return std::optional<std::string>("}}not json {"); }},
      {"cut in half", true, [](const std::string& s, const std::string&) {
         // The control character makes sure the half cannot be read: a price of "500" would
         // otherwise be cut to "5", a valid price.
         return std::optional<std::string>(s.size() > 1 ? s.substr(0, s.size() / 2) + "\x01" : "\x01");
       }},
      {"{}", false, [](const std::string&, const std::string&) { return std::optional<std::string>("{}"); }},
      {"[]", true, [](const std::string&, const std::string&) { return std::optional<std::string>("[]"); }},
      {"null", true, [](const std::string&, const std::string&) { return std::optional<std::string>("null"); }},
      {"a JSON string", true, [](const std::string&, const std::string&) { return std::optional<std::string>("\"text\""); }},
      {"binary bytes", true, [](const std::string&, const std::string&) {
         // The length is given because the bytes include zeros: five escaped bytes, seven letters
         // and a last zero make 13. Without it the string would end before the first zero.
         return std::optional<std::string>(std::string("\xff\xfe\x00\x01\x80garbage\x00", 13));
       }},
      {"another record's text", false, [](const std::string&, const std::string& other) { return std::optional<std::string>(other); }},
      {"2 MB", true, [](const std::string&, const std::string&) { return std::optional<std::string>(std::string(2u << 20, '7')); }},
      {"numbers negated", false, [](const std::string& s, const std::string&) {
         // A text of digits alone is a price, changed as text: "500" becomes "-50099". Other texts
         // are changed as JSON. The test for empty is needed because the search finds no foreign
         // character in an empty text either.
         return std::optional<std::string>(s.find_first_not_of("-0123456789") == std::string::npos && !s.empty()
                                               ? "-" + s + "99"
                                               : MapNumbers(s, [](double v) { return -v - 1000; }));
       }},
      {"numbers huge", false, [](const std::string& s, const std::string&) {
         // The largest 32-bit int: an extreme value but one that fits its type, so the kind is not
         // marked as unreadable.
         return std::optional<std::string>(s.find_first_not_of("-0123456789") == std::string::npos && !s.empty()
                                               ? std::string("2147483647")
                                               : MapNumbers(s, [](double) { return 2147483647.0; }));
       }},
      {"numbers past their type", true, [](const std::string& s, const std::string&) {
         // Twenty nines exceed even an unsigned 64-bit integer, and 1e300 is a valid double far
         // outside the range of float and int.
         return std::optional<std::string>(s.find_first_not_of("-0123456789") == std::string::npos && !s.empty()
                                               ? std::string("99999999999999999999")
                                               : MapNumbers(s, [](double) { return 1e300; }));
       }},
  };
  return damages;
}

// The first four hold JSON records; the last three are line prices, stored as plain numbers.
const char* const kKeys[] = {GameDataBase::PlayerDataKey, GameDataBase::FactoryDataKey, GameDataBase::StagesDataKey,
                             kBalanceKey, "BicycleLine", "MotorcycleLine", "OldCarLine"};

/// A key and which half of the damage kinds (each half a test of its own, to keep each short).
struct KeyAndHalf {
  const char* key;
  int half;
};
// Seven keys in two halves make 14 tests.
std::vector<KeyAndHalf> KeysAndHalves() {
  std::vector<KeyAndHalf> out;
  for (const char* k : kKeys)
    for (int h = 0; h < 2; ++h) out.push_back({k, h});
  return out;
}

// The base class's suite setup runs again for this suite, once for all its parameters, so the
// stored games are built anew under a new root.
class EveryKeyDamaged : public DamagedRecords, public ::testing::WithParamInterface<KeyAndHalf> {};

TEST_P(EveryKeyDamaged, EachDamageStartsAGameThatPlaysOnToTheNextLine) {
  const std::string key = GetParam().key;
  // With 14 kinds, half 0 covers indices 0 to 6 and half 1 covers 7 to 13. An odd count would give
  // the extra kind to the second half, so none is skipped.
  const std::size_t kinds = DamageKinds().size(), from = GetParam().half == 0 ? 0 : kinds / 2,
                    to = GetParam().half == 0 ? kinds / 2 : kinds;
  // "Another record's text": the stage record for the others, the player record for it.
  std::string other;
  {
    // Closed again at the end of this block, before the loop copies the files of this store.
    Engine::PrefStore base(root + "/bicycle-done");
    other = base.Get(key == GameDataBase::StagesDataKey ? GameDataBase::PlayerDataKey : GameDataBase::StagesDataKey)
                .value_or("{}");
  }
  int playable = 0, total = 0;
  std::string table;
  for (std::size_t kind = from; kind < to; ++kind) {
    const DamageKind& d = DamageKinds()[kind];
    SCOPED_TRACE(key + ", " + d.name);
    const std::string dir = Copy("bicycle-done");
    std::optional<std::string> planted;
    std::string original;
    // Keeps the text from before and after the damage, which the comparison further down needs
    // once the game has had a chance to rewrite the key.
    Damage(dir, key, [&](const std::string& stored) {
      original = stored;
      planted = d.make(stored, other);
      return planted;
    });
    // Played in the case's own numbers of lines: a line purchase ends it.
    testing::internal::CaptureStderr();
    // `keptAside` starts true so that kinds with nothing to keep count as passed; the check below
    // can only turn it false.
    bool bought = false, started = false, keptAside = true;
    {
      Game game(dir);
      started = game.ok;
      if (game.ok) {
        // A damage that left the record as it was (no number at its top level to change, only
        // its members reordered) damaged nothing: the game may rewrite it like any save.
        const Json was = Json::parse(original, nullptr, false);
        // A deleted key has no text to parse, so it stands as a JSON null here.
        const Json now = planted ? Json::parse(*planted, nullptr, false) : Json(nullptr);
        const bool sameRecord = planted && !was.is_discarded() && !now.is_discarded() && was == now;
        if (d.unreadable && planted && !planted->empty() && !sameRecord) {
          auto* store = Engine::PrefStore::Shared();
          // Read after the boot but before the pilot plays, since saves during play may replace
          // the text. Two outcomes pass: the planted text still stands under its own key, or it
          // was moved unchanged to the ".unreadable" key.
          const std::optional<std::string> now = store->Get(key);
          keptAside = now == planted || store->Get(key + ".unreadable") == planted;
        }
        bought = game.PlayToNextLine(900);
        EXPECT_GE(game.lowestCoins, 0);
      }
    }
    // The game is gone by now, so messages from its shutdown are included, and stderr is free for
    // the next round.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(started) << err.substr(0, 2000);
    EXPECT_TRUE(bought) << "no line bought\n" << err.substr(0, 2000);
    EXPECT_TRUE(keptAside) << "the damaged text is lost";
    ++total;
    // Adds 1 when the game both started and reached a purchase; a start alone does not count as
    // playable.
    playable += started && bought;
    table += std::string("  ") + d.name + ": " + (started && bought ? "played on" : "STUCK") +
             (keptAside ? "" : ", text lost") + "\n";
    // Case numbers begin at 1 again in the next test, as gtest makes a new fixture object for
    // each, while the root is shared. A folder left here would make the next copy fail on files
    // that exist.
    fs::remove_all(dir);
  }
  // Kinds are printed counting from 1, so the two halves read "1 to 7 of 14" and "8 to 14 of 14".
  std::cout << key << " (damage kinds " << from + 1 << " to " << to << " of " << kinds << "): " << playable << " of "
            << total << " damaged stores played on to the next line\n"
            << table;
}

INSTANTIATE_TEST_SUITE_P(DamagedRecords, EveryKeyDamaged, ::testing::ValuesIn(KeysAndHalves()),
                         [](const ::testing::TestParamInfo<KeyAndHalf>& info) {
                           // gtest accepts only letters, digits and underscores in these names, so
                           // other characters of the key are dropped. The half at the end keeps
                           // the two tests of a key apart, as in BicycleLine_0 and BicycleLine_1.
                           std::string name;
                           for (const char* c = info.param.key; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name + "_" + std::to_string(info.param.half);
                         });

}  // namespace
