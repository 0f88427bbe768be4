#include "content/game_app.h"

#include <filesystem>
#include <functional>
#include <memory>

#include "balance/balance_fields.h"
#include "content/boot_scene.h"
#include "content/level_scene.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "game/game_systems_initializer.h"
#include "persistence/game_data_base.h"
#include "persistence/restorable.h"
#include "persistence/save_restore.h"
#include "platform/core/world.h"
#include "platform/device/text_resources.h"
#include "platform/store/json_serializer.h"
#include "platform/store/pref_store.h"

namespace Content {

namespace {

using Gameplay::Balance::BalanceFieldPrefixName;

std::unique_ptr<GameAssets> g_assets;

/// The level scenes this build knows, by the names the levels flow uses.
const std::map<std::string, std::function<void()>>& LevelScenes() {
  static const std::map<std::string, std::function<void()>> scenes{{FactoryLevelScene, BuildFactoryLevel}};
  return scenes;
}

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
    if (!LevelScenes().count(levels[i].Scene()))
      return Fail(error, kSettingsAsset,
                  "_levelsFlow.LevelsList[" + std::to_string(i) + "]._scene \"" + levels[i].Scene() +
                      "\" is not a level scene of this game");
  return true;
}

bool CheckBalance(const Gameplay::Balance::GameBalance& b, std::string* error) {
  if (b.PlayerStartCoins() < 0) return Fail(error, kBalanceAsset, "_playerStartCoins is negative");
  const int costs[3][2] = {{b.BicycleBalance().AssembleLineCost(), b.BicycleBalance().BicycleCost()},
                           {b.MotorcycleBalance().AssembleLineCost(), b.MotorcycleBalance().MotorcycleCost()},
                           {b.OldCarBalance().AssembleLineCost(), b.OldCarBalance().OldCarCost()}};
  const char* names[3] = {"_bicycleBalance", "_motorcycleBalance", "_oldCarBalance"};
  for (int i = 0; i < 3; ++i)
    if (costs[i][0] <= 0 || costs[i][1] <= 0)
      return Fail(error, kBalanceAsset, std::string(names[i]) + ": the line price and the money per product must be above 0");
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
  for (GameStagesType t : {GameStagesType::bicycle, GameStagesType::motorcycle, GameStagesType::oldCar})
    if (!s.GetStageSettings(t))
      return Fail(error, kStagesAsset, "no entry for stage " + std::to_string(static_cast<int>(t)));
  return true;
}

bool CheckPopup(const ProductionPopupSettings& p, std::string* error) {
  for (GameBuyButtons b : {GameBuyButtons::BicycleLine, GameBuyButtons::MotorcycleLine, GameBuyButtons::OldCarLine})
    if (!p.GetProductItem(b)) return Fail(error, kPopupAsset, "no entry for " + std::string(GameBuyButtonsName(b)));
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
  for (const char* line : {"Bicycle", "Motorcycle", "OldCar"}) {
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

/// The level's factory, when a level is running.
Factory* RunningFactory() {
  Engine::World* world = Engine::World::CurrentOrNull();
  return world ? world->FindObjectOfType<Factory>(true) : nullptr;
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

const GameAssets* Assets() { return g_assets.get(); }

bool PrepareGame(const GameOptions& options, std::string* error) {
  std::string scratch;
  if (!error) error = &scratch;
  namespace fs = std::filesystem;
  std::string dataDir = options.dataDir.empty() ? std::string(".") : options.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec || !fs::is_directory(dataDir, ec)) {
    *error = dataDir + ": cannot create the data folder (" + ec.message() + ")";
    return false;
  }
  Engine::TextResources::SetAssetsDir(options.assetsDir);
  auto assets = std::make_unique<GameAssets>();
  if (!LoadAssets(*assets, error)) return false;
  // A world of an earlier run may still point at the old assets: replace them only now.
  g_assets = std::move(assets);
  Engine::PrefStore& store = Engine::PrefStore::OpenShared(dataDir);
  if (options.reset) {
    store.DeleteAll();
    store.Flush();
  }
  return true;
}

void RegisterScenes(Engine::World& world) {
  world.RegisterScene(GameFramework::GameSystemsInitializer::BootSceneName, BuildBootScene);
  for (const auto& [name, build] : LevelScenes()) world.RegisterScene(name, build);
}

void StartGame(Engine::World& world) { world.LoadScene(GameFramework::GameSystemsInitializer::BootSceneName); }

nlohmann::ordered_json SummaryFields() {
  nlohmann::ordered_json j;
  GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services();
  GameFramework::GameDataBase* db = services ? services->Resolve<GameFramework::GameDataBase>() : nullptr;
  // Without a running game, read the stored records the same way the game would.
  std::unique_ptr<GameFramework::GameDataBase> offline;
  std::unique_ptr<GameFramework::ISaveRestore> offlineStore;
  if (!db && Engine::PrefStore::Shared()) {
    struct ReadOnly final : GameFramework::ISaveRestore {
      void Save(const std::string&, const std::string&) override {}
      std::string Load(const std::string& key) override {
        return Engine::PrefStore::Shared()->Get(key).value_or(std::string());
      }
      bool HasKey(const std::string& key) override { return Engine::PrefStore::Shared()->HasKey(key); }
      void SaveForce() override {}
    };
    offlineStore = std::make_unique<ReadOnly>();
    offline = std::make_unique<GameFramework::GameDataBase>();
    offline->Initialize(offlineStore.get());
    db = offline.get();
  }
  j["coins"] = db ? db->PlayerData().Coins() : 0;
  GameStagesType cur = db ? db->StagesData().CurStage : GameStagesType::unknown;
  auto stageName = [](GameStagesType t) {
    return std::string(Engine::Json::EnumNames<GameStagesType>::Names()[static_cast<std::size_t>(t) & 3u]);
  };
  j["cur_stage"] = stageName(cur);

  nlohmann::ordered_json lines = nlohmann::ordered_json::object();
  for (const char* key : {AssemblyLine::BicycleKey, AssemblyLine::MotocycleKey, AssemblyLine::OldCarKey})
    lines[key] = false;
  if (Factory* factory = RunningFactory()) {
    for (int i = 0; i < 3; ++i)
      if (AssemblyLine* line = factory->Line(i)) lines[line->KeyName()] = line->IsActive();
  } else if (db) {
    GameFramework::RestorableDataModels snapshot;
    GameFramework::JsonSerializer serializer;
    serializer.DeserializeInto(db->FactoryData().SerializedData(), snapshot, "summary");
    for (const auto& model : snapshot.Models) {
      FactorySerializeModel factory;
      if (serializer.DeserializeInto(model.Data, factory, "summary") == GameFramework::ISerializer::ReadResult::Missing ||
          factory.AssembleLines.empty())
        continue;
      for (const auto& l : factory.AssembleLines)
        if (lines.contains(l.KeyName)) lines[l.KeyName] = l.IsOpen;
      break;
    }
  }
  j["lines_open"] = lines;

  nlohmann::ordered_json products = nlohmann::ordered_json::object();
  for (GameStagesType t : {GameStagesType::bicycle, GameStagesType::motorcycle, GameStagesType::oldCar}) {
    const GameStageData* d = db ? db->StagesData().GetStageData(t) : nullptr;
    products[stageName(t)] = d ? d->ProductCount : 0;
  }
  j["stage_products"] = products;
  return j;
}

void ShutdownGame() { Engine::PrefStore::CloseShared(); }

}  // namespace Content
