/*
 * Looks up a preset by name in the loaded assets and applies its data to the game's records. Both
 * functions depend on Assets(): while it returns null, no names are listed and applying fails.
 * ApplyPreset works on one database and store pair, either the running game's or a temporary one
 * over the shared preference store.
 */
#include "content/game_presets.h"

#include "content/game_app.h"
#include "framework/game_systems.h"
#include "game/preset_apply.h"
#include "persistence/game_data_base.h"
#include "persistence/save_load.h"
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
  const GameFramework::PresetData* preset = nullptr;
  // The search doesn't stop at a match, so of two presets with the same name the later one wins.
  for (const auto& p : assets->presets.Presets)
    if (p.PresetName == name) preset = &p;
  if (!preset) return false;
  // A running game (the developer panel) applies it to the records it holds, which it would
  // otherwise write back over the preset; before the boot, to the stored records.
  GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services();
  GameFramework::GameDataBase* live = services ? services->Resolve<GameFramework::GameDataBase>() : nullptr;
  GameFramework::ISaveRestore* liveStore = services ? services->Resolve<GameFramework::ISaveRestore>() : nullptr;
  // Both must resolve; with only one, the stored records are used instead.
  if (live && liveStore) {
    GameFramework::ApplyPresetSnapshot(preset->Data, *live, *liveStore);
    return true;
  }
  // Declared before the database that is given its address, so it is destroyed after it.
  GameFramework::SaveLoad saveLoad(store);
  GameFramework::GameDataBase dataBase(GameStagesData::Default());
  dataBase.SetStartCoins(assets->balance.PlayerStartCoins());
  dataBase.Initialize(&saveLoad);
  GameFramework::ApplyPresetSnapshot(preset->Data, dataBase, saveLoad);
  return true;
}

}  // namespace Content
