// A stored progress record (kFuzzRecordKey: the player, the level snapshot or the stages) of
// any content: the game database reads it at boot, falls back where it must and writes the
// records back; nothing it reads may crash it or go unnoticed by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "persistence/game_data_base.h"

// The key this target feeds, named by the target's own one-line source (CMakeLists.txt).
extern const char* const kFuzzRecordKey;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSupport::MemoryStore store;
  store.values[kFuzzRecordKey] = std::string(reinterpret_cast<const char*>(data), size);
  GameFramework::GameDataBase db(GameStagesData::Default());
  db.SetStartCoins(100);
  db.Initialize(&store);
  db.Save();
  // What was written back reads again.
  GameFramework::GameDataBase again(GameStagesData::Default());
  again.Initialize(&store);
  return 0;
}
