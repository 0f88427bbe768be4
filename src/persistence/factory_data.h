#pragma once
#include <string>

#include "platform/core/signal.h"

namespace GameFramework {

/// The level snapshot text, stored raw (not wrapped) under "FActoryDataKey".
class FactoryData {
 public:
  const std::string& SerializedData() const { return _serializedData; }
  /// Stores the text, then raises OnDataChanged (on which the database saves).
  void SetSerializedData(std::string text);
  /// Stores the text without raising OnDataChanged: for a snapshot refreshed as a save begins.
  void Refresh(std::string text) { _serializedData = std::move(text); }
  Engine::Signal<> OnDataChanged;

 private:
  std::string _serializedData;
};

}  // namespace GameFramework
