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
  GroundButtonBuyController* button = game.factory->Lines()[0].BuyButton();
  ASSERT_TRUE(button);
  if (cost) *cost = button->StartPrice();
  if (startCoins)
    if (auto* player = GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>())
      *startCoins = player->Coins();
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
    if (n <= last) EXPECT_FALSE(bought);
    fs::remove_all(Folder(n));
  }
}

}  // namespace
