#pragma once
// The player's settings: sound and haptics on or off, each under a preference-store key of its
// own (stored as "true" or "false"), read at start and written through (and flushed) on every
// change. A missing setting is on; a damaged one is on as well, with one log line naming it.
#include <string>

#include "platform/core/signal.h"

namespace GameFramework {
class ISaveRestore;
}

namespace GameUI {

class PlayerSettings {
 public:
  /// Over `store` (not owned; may be null: the settings then live in memory only).
  explicit PlayerSettings(GameFramework::ISaveRestore* store);

  /// Reads both settings from the store.
  void Read();
  bool SoundEnabled() const { return _sound; }
  bool HapticsEnabled() const { return _haptics; }
  void SetSoundEnabled(bool on);
  void SetHapticsEnabled(bool on);

  /// Raised after a setting changed (by the setters, not by Read).
  Engine::Signal<> OnChanged;

 private:
  bool ReadOne(const char* key, const char* what);
  void Write(const char* key, bool on);
  GameFramework::ISaveRestore* _store;
  bool _sound = true;
  bool _haptics = true;
};

}  // namespace GameUI
