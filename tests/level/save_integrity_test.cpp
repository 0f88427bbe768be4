// What reaches the store when the game is killed in the middle of saving. A purchase saves the
// coins, the price left, the level snapshot and the stage record; a store whose write fails at
// any one statement of that purchase, and which then writes nothing more (the process is gone),
// holds either the whole purchase or none of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "level_driver.h"
#include "persistence/player_data.h"
#include "platform/store/pref_store.h"
#include "content/game_presets.h"
#include "game/save_notice.h"
#include "persistence/game_data_base.h"
#include "stages/ground_button_buy_controller.h"

namespace {

namespace fs = std::filesystem;

/// Counts the store's statements and, from statement `killAt` on, fails every one of them: the
/// process has been killed at that write and nothing more of it reaches the file.
struct Killer {
  long count = 0;
  long killAt = 0;  ///< 0: never
  static bool Fault(long, void* self) {
    auto* k = static_cast<Killer*>(self);
    ++k->count;
    return k->killAt > 0 && k->count >= k->killAt;
  }
};

struct StoredPurchase {
  bool lineOpen = false;
  int curStage = -1;
  int price = 0;
  int coins = 0;
};

StoredPurchase ReadStored(const std::string& dataDir) {
  StoredPurchase out;
  Engine::PrefStore store(dataDir);
  auto snapshot = nlohmann::json::parse(store.Get("FActoryDataKey").value_or(""), nullptr, false);
  if (snapshot.is_object())
    for (const auto& m : snapshot["Models"])
      if (m["KeyName"] == "Factory") {
        auto lines = nlohmann::json::parse(m["Data"].get<std::string>(), nullptr, false);
        if (lines.is_object()) out.lineOpen = lines["AssembleLines"][0]["IsOpen"].get<bool>();
      }
  auto stages = nlohmann::json::parse(store.Get("StagesDataKey").value_or(""), nullptr, false);
  if (stages.is_object()) out.curStage = stages["CurStage"].get<int>();
  out.price = std::stoi(store.Get("BicycleLine").value_or("-999"));
  auto player = nlohmann::json::parse(store.Get("PlayerDataKey").value_or(""), nullptr, false);
  if (player.is_object()) out.coins = player["_coins"].get<int>();
  return out;
}

/// Boots a fresh game on `dataDir`, walks onto the bicycle line's buy button and stands there
/// until the line opens or the store was killed. Returns the statements of the purchase's frame
/// (first, last) when `frame` is given.
void BuyTheBicycleLine(const std::string& dataDir, Killer& killer, long* frameFirst = nullptr,
                       long* frameLast = nullptr, int* startCoins = nullptr, int* cost = nullptr) {
  LevelDriver::Game game(7, dataDir);
  ASSERT_TRUE(game.ok) << game.error;
  GroundButtonBuyController* button = GroundButtonBuyController::Of(game.factory->Lines()[0].BuyButton());
  ASSERT_TRUE(button);
  if (cost) *cost = button->StartPrice();
  if (startCoins)
    if (auto* player = GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>())
      *startCoins = player->Coins();
  // The boot's saves may still be on the writer thread, in as many commits as its timing made:
  // the count starts once they are down, so that statement n is the same write in every run.
  Engine::PrefStore::Shared()->WaitForWrites();
  Engine::PrefStore::SetWriteFaultForTests(&Killer::Fault, &killer);
  AssemblyLine* line = game.factory->Lines()[0].AssembleLine();
  auto& input = game.world->Module<Engine::Input>();
  const glm::vec2 centre{LevelDriver::kScreen.x * 0.5f, LevelDriver::kScreen.y * 0.75f};
  input.InjectPointerDown(centre);
  const glm::vec3 target = button->GetGameObject()->GetTransform().Position();
  for (int frame = 0; frame < 60 * 30; ++frame) {
    glm::vec3 d = target - game.At();
    d.y = 0;
    if (glm::length(d) > 0.3f) {
      const glm::vec2 dir = glm::normalize(glm::vec2(d.x, d.z));
      input.InjectPointerMove(centre + glm::vec2(dir.x, -dir.y) * 120.0f);
    } else {
      input.InjectPointerMove(centre);
    }
    const long before = killer.count;
    game.world->Step(LevelDriver::kFrame);
    // The frame handed its saves to the store's writer thread: its statements are counted once
    // the writer is done with them.
    Engine::PrefStore::Shared()->WaitForWrites();
    if (line->GetGameObject()->ActiveSelf()) {
      if (frameFirst) *frameFirst = before + 1;
      if (frameLast) *frameLast = killer.count;
      break;
    }
    if (killer.killAt > 0 && killer.count >= killer.killAt) break;  // killed: the run ends here
  }
  input.InjectPointerUp(centre);
}

class PurchaseCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/factory-purchase-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override {
    Engine::PrefStore::SetWriteFaultForTests(nullptr);
    fs::remove_all(root);
  }
  std::string Folder(long n) { return (fs::path(root) / ("run-" + std::to_string(n))).string(); }
  std::string root;
};

TEST_F(PurchaseCommit, AKillAtAnyWriteOfAPurchaseLeavesAllOfItOrNoneOfIt) {
  // A clean run finds the purchase's frame and its statements.
  Killer clean;
  long first = 0, last = 0;
  int startCoins = 0, cost = 0;
  BuyTheBicycleLine(Folder(0), clean, &first, &last, &startCoins, &cost);
  Engine::PrefStore::SetWriteFaultForTests(nullptr);
  ASSERT_GT(first, 0) << "the bicycle line was never bought";
  ASSERT_GE(last, first);
  ASSERT_GT(cost, 0);
  const StoredPurchase done = ReadStored(Folder(0));
  EXPECT_TRUE(done.lineOpen);
  EXPECT_EQ(done.curStage, 1);
  EXPECT_LE(done.price, 0);

  // Then a run killed at each of those statements, and one just after the frame.
  for (long n = first; n <= last + 1; ++n) {
    SCOPED_TRACE("killed at statement " + std::to_string(n) + " (the purchase writes " + std::to_string(first) +
                 " to " + std::to_string(last) + ")");
    Killer killer;
    killer.killAt = n;
    BuyTheBicycleLine(Folder(n), killer);
    Engine::PrefStore::SetWriteFaultForTests(nullptr);
    const StoredPurchase s = ReadStored(Folder(n));
    const bool bought = s.lineOpen;
    EXPECT_EQ(s.price <= 0, bought) << "price left " << s.price;
    EXPECT_EQ(s.curStage, bought ? 1 : 0);
    EXPECT_EQ(s.coins + cost - s.price, startCoins) << "coins " << s.coins << ", price left " << s.price;
    if (n <= last) {
      EXPECT_FALSE(bought);
    }
    fs::remove_all(Folder(n));
  }
}

bool FullDisk(long, void*) { return true; }

/// The notice of the running game's HUD, and how often it came on over `seconds` of play.
int TimesShown(LevelDriver::Game& game, double seconds, GameFramework::SaveNotice** out = nullptr) {
  auto* notice = game.world->FindObjectOfType<GameFramework::SaveNotice>(true);
  if (out) *out = notice;
  if (!notice) return -1;
  int shown = 0;
  bool was = notice->Shown();
  const double end = game.world->TimeSinceStart() + seconds;
  while (game.world->TimeSinceStart() < end) {
    game.world->Step(LevelDriver::kFrame);
    if (notice->Shown() && !was) ++shown;
    was = notice->Shown();
  }
  return shown;
}

TEST(SaveNoticeOnScreen, AFullDiskIsToldOnScreenOnceAndTheNextGoodSaveWritesEverything) {
  char tmpl[] = "/tmp/factory-fulldisk-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  int coins = 0;
  {
    LevelDriver::Game game(3, dir);
    ASSERT_TRUE(game.ok) << game.error;
    GameFramework::SaveNotice* notice = nullptr;
    EXPECT_EQ(TimesShown(game, 2, &notice), 0) << "shown while saving works";
    ASSERT_NE(notice, nullptr);
    // The pause between tries is real time; here game time stands in for it.
    Engine::PrefStore::SetClockForTests([](void* w) { return static_cast<Engine::World*>(w)->TimeSinceStart(); },
                                        game.world.get());
    Engine::PrefStore::SetWriteFaultForTests(&FullDisk);
    testing::internal::CaptureStderr();
    // The worker walks onto the buy button and pays: saves that all fail.
    const glm::vec3 button = GroundButtonBuyController::Of(game.factory->Lines()[0].BuyButton())->GetGameObject()->GetTransform().Position();
    game.WalkTo(button, 0.3f, 10);
    const bool shownNow = notice->Shown();
    const int later = TimesShown(game, 60);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(shownNow || later == 1);
    EXPECT_EQ(later + (shownNow ? 1 : 0), 1) << "the notice came on more than once";
    EXPECT_FALSE(notice->Shown()) << "the notice stays on screen";
    EXPECT_NE(err.find("progress is not being saved"), std::string::npos) << err;
    EXPECT_TRUE(Engine::PrefStore::Shared()->NotSaving());
    // Space comes back: within the longest pause the whole state is written.
    Engine::PrefStore::SetWriteFaultForTests(nullptr);
    game.Step(Engine::PrefStore::kRetryMaxSeconds + 1);
    Engine::PrefStore::Shared()->WaitForWrites();
    EXPECT_FALSE(Engine::PrefStore::Shared()->NotSaving());
    EXPECT_FALSE(Engine::PrefStore::Shared()->HasPending());
    coins = GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>()->Coins();
    EXPECT_TRUE(game.factory->Lines()[0].AssembleLine()->IsActive());
    Engine::PrefStore::SetClockForTests(nullptr);  // before the world it reads goes
    // Killed here: nothing more is written.
    Engine::PrefStore::SetWriteFaultForTests(&FullDisk);
  }
  Engine::PrefStore::SetWriteFaultForTests(nullptr);
  const StoredPurchase s = ReadStored(dir);
  EXPECT_TRUE(s.lineOpen);
  EXPECT_EQ(s.curStage, 1);
  EXPECT_EQ(s.coins, coins);
  fs::remove_all(dir);
}

TEST(SaveNoticeOnScreen, AStoreThatCannotSaveIsToldOnScreenOnce) {
  char tmpl[] = "/tmp/factory-linked-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  // Refused (a link), as a read-only folder is: the run keeps its progress in memory.
  fs::create_symlink(dir + "/elsewhere.sqlite", dir + "/prefs.sqlite");
  {
    testing::internal::CaptureStderr();
    LevelDriver::Game game(3, dir);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(game.ok) << game.error;
    GameFramework::SaveNotice* notice = nullptr;
    const bool atStart = game.world->FindObjectOfType<GameFramework::SaveNotice>(true) &&
                         game.world->FindObjectOfType<GameFramework::SaveNotice>(true)->Shown();
    const int later = TimesShown(game, 30, &notice);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(later + (atStart ? 1 : 0), 1);
  }
  EXPECT_FALSE(fs::exists(dir + "/elsewhere.sqlite"));
  fs::remove_all(dir);
}

TEST(PresetInARunningGame, TheGamesOwnRecordsFollowThePresetAndARestartShowsItsLines) {
  char tmpl[] = "/tmp/factory-livepreset-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  {
    LevelDriver::Game game(3, dir);
    ASSERT_TRUE(game.ok) << game.error;
    auto* db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
    db->StagesData().GetStageData(GameStagesType::oldCar)->ProductCount = 12;  // something for the preset to clear
    // As the developer panel does, in the middle of a frame's play.
    ASSERT_TRUE(Content::ApplyPreset("Bicycle and motorcycle lines open"));
    game.Step(0.1);
    EXPECT_EQ(db->StagesData().CurStage, GameStagesType::motorcycle);
    EXPECT_TRUE(db->StagesData().GetStageData(GameStagesType::bicycle)->IsStageDone);
    EXPECT_FALSE(db->StagesData().GetStageData(GameStagesType::motorcycle)->IsStageDone);
    EXPECT_EQ(db->StagesData().GetStageData(GameStagesType::oldCar)->ProductCount, 0);
  }
  const StoredPurchase s = ReadStored(dir);
  EXPECT_TRUE(s.lineOpen);
  EXPECT_EQ(s.curStage, 2);
  EXPECT_EQ(s.price, 0);
  {
    LevelDriver::Game game(3, dir);  // the restart
    ASSERT_TRUE(game.ok) << game.error;
    EXPECT_TRUE(game.factory->Line(0)->IsActive());
    EXPECT_TRUE(game.factory->Line(1)->IsActive());
    EXPECT_FALSE(game.factory->Line(2)->IsActive());
    for (int i = 0; i < 3; ++i)
      EXPECT_FALSE(GroundButtonBuyController::Of(game.factory->Lines()[i].BuyButton())->GetGameObject()->ActiveSelf()) << "button " << i;
  }
  fs::remove_all(dir);
}

}  // namespace
