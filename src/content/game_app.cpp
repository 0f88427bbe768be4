#include "content/game_app.h"

#include <filesystem>
#include <memory>

#include "game/game_level.h"
#include "platform/core/world.h"
#include "platform/device/publisher_services.h"
#include "platform/device/text_resources.h"
#include "platform/store/pref_store.h"

namespace Content {

namespace {
std::unique_ptr<GameAssets> g_assets;
}  // namespace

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
  if (store.InUse()) {
    // Two copies on one save would each overwrite the other's progress.
    *error = "the data folder " + dataDir + " is in use by another running copy of the game; close that one first";
    Engine::PrefStore::CloseShared();
    return false;
  }
  // A store that cannot save (read-only folder or file) has said so once; the game plays on
  // what it holds.
  if (options.reset) {
    store.DeleteAll();
    store.Flush();
  }
  auto& publisher = Engine::PublisherServices::Instance();
  publisher.SetReportFile((fs::path(dataDir) / AnalyticsFileName).string());
  publisher.SetReadyDelay(options.publisherDelay);
  return true;
}

void SaveProgress(Engine::World& world) {
  if (auto* level = world.FindObjectOfType<GameFramework::GameLevel>()) level->Save();
}

bool ReloadAssets(std::string* error) {
  std::string scratch;
  if (!error) error = &scratch;
  if (!g_assets) {
    *error = "the game has not started";
    return false;
  }
  GameAssets fresh;
  if (!LoadAssets(fresh, error)) return false;
  g_assets->settings = std::move(fresh.settings);
  g_assets->balance = std::move(fresh.balance);
  g_assets->helpers = std::move(fresh.helpers);
  g_assets->presets = std::move(fresh.presets);
  g_assets->notices = std::move(fresh.notices);
  return true;
}

void ShutdownGame() {
  Engine::PublisherServices::Instance().SetReportFile({});
  Engine::PrefStore::CloseShared();
}

}  // namespace Content
