// A presets file of any content, each preset applied to a fresh save as the developer panel
// and --preset apply it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "game/preset_apply.h"
#include "persistence/game_data_base.h"
#include "persistence/presets.h"
#include "persistence/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GameFramework::JsonSerializer serializer;
  GameFramework::PresetsFile presets;
  serializer.DeserializeInto(text, presets, "presets");
  int applied = 0;
  for (const GameFramework::PresetData& p : presets.Presets) {
    if (++applied > 8) break;
    FuzzSupport::MemoryStore store;
    GameFramework::GameDataBase db(GameStagesData::Default());
    db.SetStartCoins(100);
    db.Initialize(&store);
    GameFramework::ApplyPresetSnapshot(p.Data, db, store);
  }
  return 0;
}
