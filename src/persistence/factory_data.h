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
  /// Nothing while a replaced snapshot waits for the next level start.
  void Refresh(const std::string& text) {
    if (_replaced) return;
    // Keeps the record's room, and takes the room the level made for its snapshot: a save
    // allocates nothing.
    if (_serializedData.capacity() < text.capacity()) _serializedData.reserve(text.capacity());
    _serializedData.assign(text);
  }
  /// Replaces the snapshot from outside the running level (a preset), saving at once. The running
  /// level's saves keep it as it is until the next level start takes it (LevelStarted).
  void Replace(std::string text) {
    _replaced = true;
    SetSerializedData(std::move(text));
  }
  /// A snapshot replaced from outside waits for the next level start.
  bool Replaced() const { return _replaced; }
  /// The level has read the snapshot: its own saves write it again.
  void LevelStarted() { _replaced = false; }
  Engine::Signal<> OnDataChanged;

 private:
  std::string _serializedData;
  bool _replaced = false;
};

}  // namespace GameFramework
