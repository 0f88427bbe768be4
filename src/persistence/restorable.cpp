/*
 * Finds one component's saved text in a loaded snapshot by the component's key.
 */
#include "persistence/restorable.h"

namespace GameFramework {

const RestorableDataModel* RestorableDataModels::GetByKeyName(std::string_view keyName) const {
  for (const auto& m : Models)
    if (m.KeyName == keyName) return &m;
  return nullptr;
}

}  // namespace GameFramework
