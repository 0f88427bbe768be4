// Rereading the designer data into a running game: a good change replaces the values in place
// (what holds the assets keeps its pointers); a damaged file is refused with its message and the
// running values stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "content/game_app.h"
#include "framework/game_systems.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// The temporary stream closes at the end of the statement, so the text is on disk before a reload
// reads it. Truncating leaves no tail when the new text is shorter.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::trunc) << text; }

class ReloadAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the template must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/factory-reload-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    fs::copy(FACTORY_SOURCE_DIR "/assets", root / "assets", fs::copy_options::recursive);
    GameFramework::GameSystems::ResetForTests();
    Content::GameOptions options;
    options.dataDir = (root / "data").string();
    options.assetsDir = (root / "assets").string();
    std::string error;
    ASSERT_TRUE(Content::PrepareGame(options, &error)) << error;
    balance = root / "assets" / "Settings" / "GameBalance.json";
  }
  void TearDown() override {
    Content::ShutdownGame();
    fs::remove_all(root);
  }
  fs::path root, balance;
};

TEST_F(ReloadAssets, AChangedValueReachesTheRunningAssetsInPlace) {
  const Content::GameAssets* assets = Content::Assets();
  const auto* balanceBefore = &assets->balance;
  // The pattern below matches the literal 60. When nothing matches, regex_replace returns the text
  // unchanged, so the starting value is checked first.
  ASSERT_EQ(assets->balance.PlayerStartCoins(), 60);
  Write(balance, std::regex_replace(Read(balance), std::regex("\"_playerStartCoins\": 60"), "\"_playerStartCoins\": 95"));
  std::string error;
  ASSERT_TRUE(Content::ReloadAssets(&error)) << error;
  EXPECT_EQ(Content::Assets(), assets);
  EXPECT_EQ(&Content::Assets()->balance, balanceBefore);
  EXPECT_EQ(assets->balance.PlayerStartCoins(), 95);
}

TEST_F(ReloadAssets, ADamagedFileIsRefusedWithItsMessageAndTheRunningValuesStay) {
  const std::string good = Read(balance);
  const std::string damaged[] = {
      std::regex_replace(good, std::regex("\"_playerStartCoins\": 60"), "\"_playerStartCoins\": \"lots\""),
      good.substr(0, good.size() / 2),  // cut off
  };
  for (const std::string& text : damaged) {
    // The replace puts 95 into the cut-off text wherever the setting survived the cut, so a reload
    // that applied values before it failed would show 95. In the "lots" text the pattern no longer
    // matches and nothing changes.
    Write(balance, std::regex_replace(text, std::regex("\"_playerStartCoins\": 60"), "\"_playerStartCoins\": 95"));
    std::string error;
    EXPECT_FALSE(Content::ReloadAssets(&error));
    EXPECT_NE(error.find("GameBalance"), std::string::npos) << error;
    // Checked after each round, so the second damaged file also meets the values that outlived the
    // first.
    EXPECT_EQ(Content::Assets()->balance.PlayerStartCoins(), 60);
  }
}

}  // namespace
