/*
 * Stores the snapshot before raising the signal, so listeners read the new text.
 */
#include "persistence/factory_data.h"

namespace GameFramework {

void FactoryData::SetSerializedData(std::string text) {
  _serializedData = std::move(text);
  OnDataChanged.Invoke();
}

}  // namespace GameFramework
