#pragma once
// What the fuzz targets share: a store held in memory, and the shipped assets loaded once.
#include <cstdlib>
#include <map>
#include <string>

#include "content/game_assets.h"
#include "persistence/save_restore.h"
#include "platform/device/text_resources.h"

namespace FuzzSupport {

/// The stored records as the loaders see them, with nothing on disk.
struct MemoryStore final : GameFramework::ISaveRestore {
  std::map<std::string, std::string> values;
  void Save(const std::string& key, const std::string& value) override { values[key] = value; }
  std::string Load(const std::string& key) override {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  bool HasKey(const std::string& key) override { return values.count(key) != 0; }
  void SaveForce() override {}
};

/// The shipped assets, loaded once (a fuzz target aborts when they do not load: nothing to test).
inline const Content::GameAssets& ShippedAssets() {
  static const Content::GameAssets* assets = [] {
    Engine::TextResources::SetAssetsDir(FACTORY_SOURCE_DIR "/assets");
    auto* a = new Content::GameAssets;
    std::string error;
    if (!Content::LoadAssets(*a, &error)) std::abort();
    return a;
  }();
  return *assets;
}

}  // namespace FuzzSupport
