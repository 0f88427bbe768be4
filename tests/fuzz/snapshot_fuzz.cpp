// The level snapshot's text of any content: read as the list of keyed component texts the
// level restores from, looked up the way the level looks up its lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/restorable.h"
#include "persistence/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GameFramework::JsonSerializer serializer;
  GameFramework::RestorableDataModels models;
  serializer.DeserializeInto(text, models, "snapshot");
  for (const char* key : {"Factory", "Bicycle Assembly Line", "Motocycle Assembly Line", "OldCar Assembly Line"})
    if (const auto* m = models.GetByKeyName(key)) (void)m->Data.size();
  return 0;
}
