#include "content/game_assets.h"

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

struct UpgradeListsFile {
  std::map<std::string, Gameplay::Balance::UpgradeListModel> Lists;
  template <class V> void VisitFields(V& v) { v("Lists", Lists); }
};

struct ColorPalettesFile {
  std::map<std::string, ColorsPalette> Palettes;
  template <class V> void VisitFields(V& v) { v("Palettes", Palettes); }
};

/// Reads one asset strictly; on failure `error` is "<file>: <problem>".
template <class T> bool ReadAsset(const char* name, T& out, std::string* error) {
  std::string why;
  std::optional<std::string> text = Engine::TextResources::TryRead(name, &why);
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

bool Fail(std::string* error, const char* asset, const std::string& problem) {
  *error = Engine::TextResources::PathOf(asset) + ": " + problem;
  return false;
}

bool ValidStage(GameStagesType t) { return t >= GameStagesType::unknown && t <= GameStagesType::oldCar; }

constexpr const char* kSettingsAsset = "Settings/GameSettings";
constexpr const char* kBalanceAsset = "Settings/GameBalance";
constexpr const char* kStagesAsset = "Settings/StagesSettings";
constexpr const char* kPopupAsset = "Settings/ProductionPopupSettings";
constexpr const char* kUpgradesAsset = "Settings/UpgradeLists";
constexpr const char* kPalettesAsset = "Settings/ColorPalettes";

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

bool CheckBalance(const Gameplay::Balance::GameBalance& b, std::string* error) {
  if (b.PlayerStartCoins() < 0) return Fail(error, kBalanceAsset, "_playerStartCoins is negative");
  for (const Gameplay::AssemblyLineDefinition& line : Gameplay::AssemblyLineDefinitions())
    if (line.lineCost(b) <= 0 || line.productCost(b) <= 0)
      return Fail(error, kBalanceAsset,
                  std::string(line.balanceName) + ": the line price and the money per product must be above 0");
  const auto& fields = b.GameBalanceFields().Fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& f = fields[i];
    std::string at = "_balancefieldsSettings.Fields[" + std::to_string(i) + "]";
    if (f.Field.FieldName.empty()) return Fail(error, kBalanceAsset, at + ".Field.FieldName is empty");
    if (!f.IsUpgradable) continue;
    if (f.ValueStep == 0) return Fail(error, kBalanceAsset, at + ".ValueStep is 0 for an upgradable field");
    if (f.FromPrice < 0 || f.PriceStep < 0 || f.PriceStepMult < 0)
      return Fail(error, kBalanceAsset, at + ": prices, price step and its factor must not be negative");
  }
  return true;
}

bool CheckStages(const GameStagesSettings& s, std::string* error) {
  for (std::size_t i = 0; i < s.Stages.size(); ++i) {
    const auto& st = s.Stages[i];
    std::string at = "Stages[" + std::to_string(i) + "]";
    if (!ValidStage(st.StageType) || !ValidStage(st.NextStageType))
      return Fail(error, kStagesAsset, at + ": stage types are 0 (unknown) to 3 (oldCar)");
    if (st.ProductCountNextStage <= 0)
      return Fail(error, kStagesAsset, at + ".ProductCountNextStage must be above 0 (the stage could never complete)");
  }
  for (const Gameplay::AssemblyLineDefinition& line : Gameplay::AssemblyLineDefinitions())
    if (!s.GetStageSettings(line.stage))
      return Fail(error, kStagesAsset, "no entry for stage " + std::to_string(static_cast<int>(line.stage)));
  return true;
}

bool CheckPopup(const ProductionPopupSettings& p, std::string* error) {
  for (const Gameplay::AssemblyLineDefinition& line : Gameplay::AssemblyLineDefinitions())
    if (!p.GetProductItem(line.buyButton))
      return Fail(error, kPopupAsset, "no entry for " + std::string(GameBuyButtonsName(line.buyButton)));
  return true;
}

bool CheckUpgradeLists(const UpgradeListsFile& u, const Gameplay::Balance::GameBalance& b, std::string* error) {
  for (const auto& [name, list] : u.Lists)
    for (const auto& f : list.UpgradableFields)
      if (!b.GameBalanceFields().GetField(BalanceFieldPrefixName(f.Prefix), f.FieldName))
        return Fail(error, kUpgradesAsset,
                    "Lists." + name + " offers " + std::string(BalanceFieldPrefixName(f.Prefix)) + "/" + f.FieldName +
                        ", which " + Engine::TextResources::PathOf(kBalanceAsset) + " does not define");
  return true;
}

bool CheckPalettes(const ColorPalettesFile& p, std::string* error) {
  for (const Gameplay::AssemblyLineDefinition& def : Gameplay::AssemblyLineDefinitions()) {
    const std::string line(def.assetName);
    auto it = p.Palettes.find(line);
    if (it == p.Palettes.end() || it->second.Colors().empty())
      return Fail(error, kPalettesAsset, std::string("Palettes.") + line + " is missing or has no colours");
    for (const glm::vec4& c : it->second.Colors())
      for (int k = 0; k < 4; ++k)
        if (!(c[k] >= 0.0f && c[k] <= 1.0f))
          return Fail(error, kPalettesAsset, std::string("Palettes.") + line + ": colour components are 0..1");
  }
  return true;
}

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
  if (!ReadAsset(GameFramework::PresetsData::_presetsFileName, out.presets, error) || !CheckPresets(out.presets, error))
    return false;
  out.settings._stagesSettings = std::move(stages);
  out.settings._productionPopupSettings = std::move(popup);
  out.settings._upgradeLists = std::move(upgrades.Lists);
  out.settings._colorPalettes = std::move(palettes.Palettes);
  return true;
}

}  // namespace Content
