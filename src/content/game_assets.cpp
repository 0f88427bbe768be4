/*
 * Reads the designer's data and turns it away unless the values fit together and stay within
 * playable ranges. LoadAssets takes the assets one after another: each is parsed strictly, then
 * passed to its own check, and the first problem ends the load with a message for the designer.
 * The balance has to come before the upgrade lists, which are checked against it. Presets are the
 * exception, as a problem there costs only the presets and leaves a notice. The assets read into
 * locals join the settings at the end, once the required checks have passed.
 */
#include "content/game_assets.h"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "balance/balance_fields.h"
#include "content/game_scenes.h"
#include "lines/assembly_line_definition.h"
#include "persistence/restorable.h"
#include "platform/device/text_resources.h"
#include "platform/store/json_serializer.h"

namespace Content {

namespace {

using Gameplay::Balance::BalanceFieldPrefixName;

// Lives only during a load: LoadAssets moves the map into the settings. The map's keys are the
// list names that appear in error messages.
struct UpgradeListsFile {
  std::map<std::string, Gameplay::Balance::UpgradeListModel> Lists;
  template <class V> void VisitFields(V& v) { v("Lists", Lists); }
};

// The keys must equal the assetName of an assembly line, since that is how CheckPalettes finds a
// line's palette.
struct ColorPalettesFile {
  std::map<std::string, ColorsPalette> Palettes;
  template <class V> void VisitFields(V& v) { v("Palettes", Palettes); }
};

/// Reads one asset strictly; on failure `error` is "<file>: <problem>".
template <class T> bool ReadAsset(const char* name, T& out, std::string* error) {
  std::string why;
  std::optional<std::string> text = Engine::TextResources::TryRead(name, &why);
  // The reader's message is passed on unchanged, whereas a parse problem gets the asset's path put
  // in front of it below.
  if (!text) {
    *error = why;
    return false;
  }
  if (!Engine::Json::ReadStrict(*text, out, &why)) {
    *error = Engine::TextResources::PathOf(name) + ": " + why;
    return false;
  }
  return true;
}

// The result is false in every case, so a check can report and leave in one statement. It writes
// through the pointer without a null test; LoadAssets puts in a scratch string before the first
// check runs.
bool Fail(std::string* error, const char* asset, const std::string& problem) {
  *error = Engine::TextResources::PathOf(asset) + ": " + problem;
  return false;
}

// Works as a range test because unknown is taken as the lowest value and oldCar as the highest; a
// stage added after oldCar needs this bound and the message in CheckStages changed.
bool ValidStage(GameStagesType t) { return t >= GameStagesType::unknown && t <= GameStagesType::oldCar; }

constexpr const char* kSettingsAsset = "Settings/GameSettings";
constexpr const char* kBalanceAsset = "Settings/GameBalance";
constexpr const char* kStagesAsset = "Settings/StagesSettings";
constexpr const char* kPopupAsset = "Settings/ProductionPopupSettings";
constexpr const char* kUpgradesAsset = "Settings/UpgradeLists";
constexpr const char* kPalettesAsset = "Settings/ColorPalettes";
constexpr const char* kHelpersAsset = "Settings/HelpersSettings";

// Stops an empty level list or a scene name the game does not have at load time, before anything
// tries to open it.
bool CheckSettings(const GameFramework::GameSettings& s, std::string* error) {
  const auto& levels = s.LevelsFlow().LevelsList;
  if (levels.empty()) return Fail(error, kSettingsAsset, "_levelsFlow.LevelsList is empty");
  for (std::size_t i = 0; i < levels.size(); ++i)
    if (!IsLevelScene(levels[i].Scene()))
      return Fail(error, kSettingsAsset,
                  "_levelsFlow.LevelsList[" + std::to_string(i) + "]._scene \"" + levels[i].Scene() +
                      "\" is not a level scene of this game");
  return true;
}

// The ranges a designer would accept, as the [Limit: ...] notes on the fields say.
constexpr int kMaxCoins = 1'000'000;          // start coins, line prices, upgrade prices and steps
constexpr int kMaxProductMoney = 100'000;     // coins one product brings
constexpr int kMaxUpgrades = 1'000;           // upgrades of one field from FromValue to ToValue
// Stays below 2,147,483,647, the largest signed 32-bit number.
constexpr double kMaxUpgradePrice = 1e9;      // any price or step an upgrade reaches (stored as 32 bits)
constexpr float kMinPriceStepMult = 1, kMaxPriceStepMult = 10;
constexpr int kMaxStageProducts = 100'000;
constexpr int kMaxPopupPrice = 10'000'000;

/// The values a balance field may take, by field name.
struct FieldRange {
  const char* name;
  // Both ends are themselves allowed.
  float min, max;
  const char* unit;
};
constexpr FieldRange kFieldRanges[] = {
    {Gameplay::Balance::BalanceFieldNames::Capacity, 1, 100, "items"},
    {Gameplay::Balance::BalanceFieldNames::SpeedMovement, 0.5f, 20, "m/s"},
    {Gameplay::Balance::BalanceFieldNames::SpawnPeriod, 0.05f, 60, "s"},
    {Gameplay::Balance::BalanceFieldNames::Endurance, 1, 1000, "products"},
};
constexpr FieldRange kOtherFieldRange{"", 0, 1e6f, ""};  // a name no component binds

// The name must match exactly; one that is not in the table gets the wide 0 to 1000000 range
// instead of an error. The returned reference stays valid because both the table and the fallback
// have static storage.
const FieldRange& RangeOf(const std::string& fieldName) {
  for (const FieldRange& r : kFieldRanges)
    if (fieldName == r.name) return r;
  return kOtherFieldRange;
}

/// A number as a designer writes it: 1000000, 0.05 (a float by its own shortest form).
template <class T> std::string Number(T v) {
  // Whole numbers go through long long so that 1e6f reads 1000000 and not 1e+06; the 1e15 limit
  // keeps that cast in range. Fractions keep their own type: 0.05f prints 0.05, while widened to
  // double it would print 0.05000000074505806.
  if (std::trunc(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Both bounds are inclusive. The value and the bounds share one type T, so a float needs float
// bounds (10.0f, not 10) unless they are constants of that type already. A speed of 0.2 is
// reported as "... is 0.2, outside 0.5..20 m/s".
template <class T>
bool InRange(std::string* error, const char* asset, const std::string& field, T value, T min, T max,
             const char* unit = "") {
  // Asked as "is it inside" so that NaN, which fails both comparisons, ends up as an error.
  if (value >= min && value <= max) return true;
  return Fail(error, asset, field + " is " + Number(value) + ", outside " + Number(min) + ".." + Number(max) +
                                (*unit ? std::string(" ") + unit : std::string()));
}

/// An upgradable field must reach its ceiling in a bounded number of upgrades whose prices
/// stay within 32 bits. Follows the balance service's own arithmetic.
bool CheckUpgradeProgression(const Gameplay::Balance::BalanceFieldSettingsModel& f, const std::string& at,
                             std::string* error) {
  // Counts by repeated float addition, so rounding falls as it does in play: from 1 to 2 by 0.25
  // gives 4 upgrades. The cap also ends the loop when a step is too small to change the float
  // value, which would otherwise go on forever.
  int upgrades = 0;
  for (float value = f.FromValue; value + f.ValueStep <= f.ToValue; value += f.ValueStep)
    if (++upgrades > kMaxUpgrades)
      return Fail(error, kBalanceAsset,
                  at + ": ValueStep " + Number(f.ValueStep) + " from " + Number(f.FromValue) + " to " +
                      Number(f.ToValue) + " makes more than " + std::to_string(kMaxUpgrades) + " upgrades");
  // Doubles hold the running sums, so a price far beyond 32 bits is still compared correctly
  // instead of wrapping round.
  double step = f.PriceStep, price = f.FromPrice;
  for (int k = 1; k <= upgrades; ++k) {
    // The step grows before it is added, and is cut to whole coins each time. With FromPrice 100,
    // PriceStep 10 and PriceStepMult 1.5 the steps are 15, 22, 33 and the prices 115, 137, 170.
    // The cut can also hold a step still: 10 times 1.05 stays 10.
    step = std::trunc(static_cast<double>(f.PriceStepMult * static_cast<float>(step)));
    price += step;
    // Testing the price covers the step too, because the price starts at 1 or more and no step is
    // negative, so the step is always the smaller of the two.
    if (price > kMaxUpgradePrice)
      return Fail(error, kBalanceAsset,
                  at + ": the price after upgrade " + std::to_string(k) + " of " + std::to_string(upgrades) +
                      " would be " + Number(price) + ", over " + Number(kMaxUpgradePrice) +
                      " (lower PriceStep, PriceStepMult or the number of upgrades)");
  }
  return true;
}

// The order of the tests matters: CheckUpgradeProgression comes last because it counts on finite
// bounds, a positive ValueStep and a PriceStepMult of at least 1.
bool CheckBalanceField(const Gameplay::Balance::BalanceFieldSettingsModel& f, const std::string& at,
                       std::string* error) {
  if (f.Field.FieldName.empty()) return Fail(error, kBalanceAsset, at + ".Field.FieldName is empty");
  const FieldRange& range = RangeOf(f.Field.FieldName);
  // A fixed field answers for FieldValue alone; its upgrade values are not looked at, just as
  // FieldValue is not looked at for an upgradable one.
  if (!f.IsUpgradable) return InRange(error, kBalanceAsset, at + ".FieldValue", f.FieldValue, range.min, range.max, range.unit);
  if (!InRange(error, kBalanceAsset, at + ".FromValue", f.FromValue, range.min, range.max, range.unit) ||
      !InRange(error, kBalanceAsset, at + ".ToValue", f.ToValue, range.min, range.max, range.unit))
    return false;
  if (!(f.ToValue > f.FromValue))
    return Fail(error, kBalanceAsset,
                at + ".ToValue " + Number(f.ToValue) + " is not above FromValue " + Number(f.FromValue) +
                    " (a field that never changes is not upgradable)");
  // ValueStep has no InRange call, so this negated form also has to turn away NaN. The second half
  // makes sure at least one upgrade fits: from 1 to 5 the step may be 4 but not 4.5.
  if (!(f.ValueStep > 0 && f.FromValue + f.ValueStep <= f.ToValue))
    return Fail(error, kBalanceAsset,
                at + ".ValueStep is " + Number(f.ValueStep) + ": each upgrade adds it, so it must be above 0 and at most " +
                    Number(f.ToValue - f.FromValue) + " (ToValue - FromValue)");
  // A PriceStep of 0 is allowed and keeps the price flat, since multiplying 0 adds nothing.
  // FromPrice starts at 1, so no upgrade is free.
  return InRange(error, kBalanceAsset, at + ".FromPrice", f.FromPrice, 1, kMaxCoins, "coins") &&
         InRange(error, kBalanceAsset, at + ".PriceStep", f.PriceStep, 0, kMaxCoins, "coins") &&
         InRange(error, kBalanceAsset, at + ".PriceStepMult", f.PriceStepMult, kMinPriceStepMult, kMaxPriceStepMult) &&
         CheckUpgradeProgression(f, at, error);
}

// Costs are read through each line definition's own accessors, so a new line is covered once it is
// in AssemblyLineDefinitions. That list must not be empty, and its first entry must be the line a
// new player buys first.
bool CheckBalance(const Gameplay::Balance::GameBalance& b, std::string* error) {
  const auto lines = Gameplay::AssemblyLineDefinitions();
  for (const Gameplay::AssemblyLineDefinition& line : lines)
    if (!InRange(error, kBalanceAsset, std::string(line.balanceName) + "._assembleLineCost", line.lineCost(b), 1,
                 kMaxCoins, "coins") ||
        !InRange(error, kBalanceAsset, std::string(line.balanceName) + "." + std::string(line.productCostName),
                 line.productCost(b), 1, kMaxProductMoney, "coins"))
      return false;
  // Nothing earns money before the first line is open: a new player must be able to buy it.
  const Gameplay::AssemblyLineDefinition& first = lines.front();
  if (!InRange(error, kBalanceAsset, "_playerStartCoins", b.PlayerStartCoins(), 0, kMaxCoins, "coins")) return false;
  // Equal is enough: with a first line at 50 coins, 50 start coins pass and 49 fail.
  if (b.PlayerStartCoins() < first.lineCost(b))
    return Fail(error, kBalanceAsset,
                "_playerStartCoins is " + std::to_string(b.PlayerStartCoins()) + ", below " +
                    std::string(first.balanceName) + "._assembleLineCost " + std::to_string(first.lineCost(b)) +
                    ": a new player could never buy the first line");
  const auto& fields = b.GameBalanceFields().Fields;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!CheckBalanceField(fields[i], "_balancefieldsSettings.Fields[" + std::to_string(i) + "]", error)) return false;
  return true;
}

// Checks the entries one by one, then the coverage: several entries are fine, but the stage of
// each assembly line must have one.
bool CheckStages(const GameStagesSettings& s, std::string* error) {
  for (std::size_t i = 0; i < s.Stages.size(); ++i) {
    const auto& st = s.Stages[i];
    std::string at = "Stages[" + std::to_string(i) + "]";
    if (!ValidStage(st.StageType) || !ValidStage(st.NextStageType))
      return Fail(error, kStagesAsset, at + ".StageType and .NextStageType are 0 (unknown) to 3 (oldCar)");
    if (!InRange(error, kStagesAsset, at + ".ProductCountNextStage", st.ProductCountNextStage, 1, kMaxStageProducts,
                 "products"))
      return false;
  }
  // Once this passes, GetStageSettings finds an entry for the stage of any defined line.
  for (const Gameplay::AssemblyLineDefinition& line : Gameplay::AssemblyLineDefinitions())
    if (!s.GetStageSettings(line.stage))
      return Fail(error, kStagesAsset, "Stages has no entry whose StageType is " + std::string(line.summaryName));
  return true;
}

// A price of 0 is accepted here, unlike a line's cost in the balance. The second loop makes sure
// each line's buy button leads to an item.
bool CheckPopup(const ProductionPopupSettings& p, std::string* error) {
  for (std::size_t i = 0; i < p.ProductionItems.size(); ++i)
    if (!InRange(error, kPopupAsset, "ProductionItems[" + std::to_string(i) + "]._price", p.ProductionItems[i]._price,
                 0, kMaxPopupPrice, "coins"))
      return false;
  for (const Gameplay::AssemblyLineDefinition& line : Gameplay::AssemblyLineDefinitions())
    if (!p.GetProductItem(line.buyButton))
      return Fail(error, kPopupAsset,
                  "ProductionItems has no entry whose _fromButton is " + std::string(GameBuyButtonsName(line.buyButton)));
  return true;
}

// The lists only refer to balance fields, by prefix and name together, so the balance passed in
// must already be loaded. An empty list passes.
bool CheckUpgradeLists(const UpgradeListsFile& u, const Gameplay::Balance::GameBalance& b, std::string* error) {
  for (const auto& [name, list] : u.Lists)
    for (std::size_t i = 0; i < list.UpgradableFields.size(); ++i) {
      const auto& f = list.UpgradableFields[i];
      if (!b.GameBalanceFields().GetField(BalanceFieldPrefixName(f.Prefix), f.FieldName))
        return Fail(error, kUpgradesAsset,
                    "Lists." + name + ".UpgradableFields[" + std::to_string(i) + "] offers " +
                        std::string(BalanceFieldPrefixName(f.Prefix)) + "/" + f.FieldName + ", which " +
                        Engine::TextResources::PathOf(kBalanceAsset) + " does not define");
    }
  return true;
}

// Goes by the defined lines, so a palette under another name is neither required nor checked.
bool CheckPalettes(const ColorPalettesFile& p, std::string* error) {
  for (const Gameplay::AssemblyLineDefinition& def : Gameplay::AssemblyLineDefinitions()) {
    const std::string line(def.assetName);
    auto it = p.Palettes.find(line);
    if (it == p.Palettes.end() || it->second.Colors().empty())
      return Fail(error, kPalettesAsset, std::string("Palettes.") + line + " is missing or has no colours");
    const auto& colors = it->second.Colors();
    // Four channels per colour, each from 0 to 1. Indexing the literal "rgba" gives the channel's
    // letter, so k = 1 in the third colour is reported as _colors[2].g.
    for (std::size_t i = 0; i < colors.size(); ++i)
      for (int k = 0; k < 4; ++k)
        if (!InRange(error, kPalettesAsset,
                     std::string("Palettes.") + line + "._colors[" + std::to_string(i) + "]." + "rgba"[k],
                     colors[i][k], 0.0f, 1.0f))
          return false;
  }
  return true;
}

bool CheckHelpers(const HelpersSettings& h, std::string* error) {
  // Maps a helper's name to the line that used it first, so that a clash can be reported with both
  // lines.
  std::map<std::string, std::string> names;
  for (const Gameplay::AssemblyLineDefinition& def : Gameplay::AssemblyLineDefinitions()) {
    const std::string line(def.assetName);
    const HelperSettings* s = h.ForLine(line);
    if (!s) return Fail(error, kHelpersAsset, "Lines." + line + " is missing");
    const std::string at = "Lines." + line;
    if (s->Name.empty()) return Fail(error, kHelpersAsset, at + ".Name is empty");
    // A failed emplace leaves the stored entry alone, so the lookup in the message still gives the
    // earlier line.
    if (!names.emplace(s->Name, line).second)
      return Fail(error, kHelpersAsset, at + ".Name \"" + s->Name + "\" is the name of Lines." + names[s->Name] + " too");
    // Price, LoadTime and UnloadTime may be 0; Speed and Capacity may not, so a hired helper can
    // move and carry something.
    if (!InRange(error, kHelpersAsset, at + ".Price", s->Price, 0, kMaxCoins, "coins") ||
        !InRange(error, kHelpersAsset, at + ".HireDuration", s->HireDuration, 10.0f, 3600.0f, "s") ||
        !InRange(error, kHelpersAsset, at + ".Capacity", s->Capacity, 1.0f, 100.0f, "items") ||
        !InRange(error, kHelpersAsset, at + ".LoadTime", s->LoadTime, 0.0f, 60.0f, "s") ||
        !InRange(error, kHelpersAsset, at + ".UnloadTime", s->UnloadTime, 0.0f, 60.0f, "s") ||
        !InRange(error, kHelpersAsset, at + ".Speed", s->Speed, 0.5f, 20.0f, "m/s"))
      return false;
  }
  return true;
}

// A preset's Data is JSON text inside the JSON file, which reading the file itself does not parse.
// It is read here into a throwaway snapshot just to see that it fits; one bad preset fails the
// whole file.
bool CheckPresets(const GameFramework::PresetsFile& p, std::string* error) {
  for (std::size_t i = 0; i < p.Presets.size(); ++i) {
    GameFramework::RestorableDataModels snapshot;
    std::string why;
    if (!Engine::Json::ReadStrict(p.Presets[i].Data, snapshot, &why))
      return Fail(error, GameFramework::PresetsData::_presetsFileName,
                  "Presets[" + std::to_string(i) + "].Data is not a level snapshot: " + why);
  }
  return true;
}

}  // namespace

// Fills out as it goes, so after a failure out may hold part of the new data. Load into a fresh
// GameAssets and take it over only on true, as PrepareGame and ReloadAssets do.
bool LoadAssets(GameAssets& out, std::string* error) {
  std::string scratch;
  if (!error) error = &scratch;
  GameStagesSettings stages;
  ProductionPopupSettings popup;
  UpgradeListsFile upgrades;
  ColorPalettesFile palettes;
  if (!ReadAsset(kSettingsAsset, out.settings, error) || !CheckSettings(out.settings, error)) return false;
  if (!ReadAsset(kBalanceAsset, out.balance, error) || !CheckBalance(out.balance, error)) return false;
  if (!ReadAsset(kStagesAsset, stages, error) || !CheckStages(stages, error)) return false;
  if (!ReadAsset(kPopupAsset, popup, error) || !CheckPopup(popup, error)) return false;
  if (!ReadAsset(kUpgradesAsset, upgrades, error) || !CheckUpgradeLists(upgrades, out.balance, error)) return false;
  if (!ReadAsset(kPalettesAsset, palettes, error) || !CheckPalettes(palettes, error)) return false;
  if (!ReadAsset(kHelpersAsset, out.helpers, error) || !CheckHelpers(out.helpers, error)) return false;
  // Presets are a developer's convenience: without them the game is whole.
  std::string presetsProblem;
  // The problem goes into its own string, so error stays untouched on a load that still succeeds.
  if (!ReadAsset(GameFramework::PresetsData::_presetsFileName, out.presets, &presetsProblem) ||
      !CheckPresets(out.presets, &presetsProblem)) {
    // A file that parsed but failed its check has already filled the list, so it is emptied to
    // keep an unreadable snapshot from being offered.
    out.presets.Presets.clear();
    out.notices.push_back(presetsProblem + "; going on without presets");
  }
  // Comes after the required checks, as moving leaves the locals without usable contents.
  out.settings._stagesSettings = std::move(stages);
  out.settings._productionPopupSettings = std::move(popup);
  out.settings._upgradeLists = std::move(upgrades.Lists);
  out.settings._colorPalettes = std::move(palettes.Palettes);
  return true;
}

}  // namespace Content
