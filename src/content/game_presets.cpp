#include "content/game_presets.h"

#include "content/game_app.h"
#include "persistence/game_data_base.h"
#include "platform/store/pref_store.h"

namespace Content {

std::string PresetNames() {
  std::string names;
  if (const GameAssets* assets = Assets())
    for (const auto& p : assets->presets.Presets) names += (names.empty() ? "\"" : ", \"") + p.PresetName + "\"";
  return names.empty() ? "(none)" : names;
}

bool ApplyPreset(const std::string& name) {
  const GameAssets* assets = Assets();
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  if (!assets || !store) return false;
  for (const auto& p : assets->presets.Presets)
    if (p.PresetName == name) {
      store->Set(GameFramework::GameDataBase::FactoryDataKey, p.Data);
      store->Flush();
      return true;
    }
  return false;
}

}  // namespace Content
