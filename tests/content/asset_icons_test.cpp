// Every icon the designers' assets name is one the game draws: a name the UI does not know
// shows a grey placeholder disc instead (a row's icon, a tab's, the stage bar's ends).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/ui_kit.h"

namespace {

namespace fs = std::filesystem;

// Scans the JSON files under the assets folder for strings that stand for icons and asks
// GameUI::Kit::HasIcon about each of them. One test checks that whole list; the other follows the
// upgrade lists into the balance settings and checks the icon of each field offered. The path
// stored beside a name serves the failure message, so that a bad icon can be traced to its file
// and key.
struct Named {
  std::string where;  ///< file and JSON path
  std::string icon;
};

// Matches regardless of case, so "StageIcon" and "icon" both count. The cast to unsigned char is
// needed because std::tolower is undefined for negative values, which bytes beyond ASCII can give.
bool IsIconKey(const std::string& key) {
  std::string k;
  for (char c : key) k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k.find("icon") != std::string::npos;
}

/// Every string under a key that speaks of an icon, and every string that reads like an icon
/// name wherever it stands.
void Collect(const nlohmann::json& j, const std::string& path, bool iconKey, std::vector<Named>& out) {
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) Collect(*it, path + "." + it.key(), IsIconKey(it.key()), out);
  } else if (j.is_array()) {
    // Elements have no key of their own and take the array's flag: "Icons": ["a"] yields "a" at
    // ".Icons[0]". Members of an object are judged by their own key instead.
    for (std::size_t i = 0; i < j.size(); ++i) Collect(j[i], path + "[" + std::to_string(i) + "]", iconKey, out);
  } else if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((iconKey && !s.empty()) || s.rfind("icon_", 0) == 0) out.push_back({path, s});
  }
}

std::vector<Named> IconsOfTheAssets() {
  std::vector<Named> names;
  for (const auto& entry : fs::recursive_directory_iterator(FACTORY_SOURCE_DIR "/assets")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // The false turns parse exceptions off. A broken file then fails the expectation with its
    // path, and Collect finds nothing in the discarded value, so the scan goes on to the other
    // files.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << entry.path();
    Collect(j, fs::relative(entry.path(), FACTORY_SOURCE_DIR "/assets").string(), false, names);
  }
  return names;
}

TEST(AssetIcons, EveryIconTheAssetsNameIsOneTheGameDraws) {
  const std::vector<Named> names = IconsOfTheAssets();
  ASSERT_GT(names.size(), 10u) << "the scan found almost no icons: it proves nothing";
  for (const Named& n : names) EXPECT_TRUE(GameUI::Kit::HasIcon(n.icon)) << n.where << " names \"" << n.icon << "\"";
}

TEST(AssetIcons, EveryFieldAnUpgradeListOffersHasAnIcon) {
  std::ifstream lists(FACTORY_SOURCE_DIR "/assets/Settings/UpgradeLists.json");
  std::ifstream balance(FACTORY_SOURCE_DIR "/assets/Settings/GameBalance.json");
  const nlohmann::json l = nlohmann::json::parse(lists, nullptr, false);
  const nlohmann::json b = nlohmann::json::parse(balance, nullptr, false);
  ASSERT_FALSE(l.is_discarded() || b.is_discarded());
  ASSERT_TRUE(b.contains("_balancefieldsSettings"));
  const nlohmann::json* fields = &b["_balancefieldsSettings"]["Fields"];
  ASSERT_TRUE(fields->is_array());
  int offered = 0;
  for (auto list = l.at("Lists").begin(); list != l.at("Lists").end(); ++list)
    for (const nlohmann::json& f : list->at("UpgradableFields")) {
      ++offered;
      const nlohmann::json* settings = nullptr;
      // Compares the whole JSON value of "Field", not a single name in it; if two entries matched,
      // the last would win.
      for (const nlohmann::json& s : *fields)
        if (s.at("Field") == f) settings = &s;
      ASSERT_NE(settings, nullptr) << list.key() << " offers " << f.dump() << ", which the balance does not know";
      const std::string icon = settings->value("Icon", "");
      EXPECT_TRUE(GameUI::Kit::HasIcon(icon)) << list.key() << " offers " << f.dump() << " with icon \"" << icon << "\"";
    }
  // Without this, empty lists would pass with nothing checked.
  EXPECT_GT(offered, 5);
}

}  // namespace
