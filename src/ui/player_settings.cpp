/*
 * Holds two on/off values in memory and mirrors them to a key-value store: Read fills them through
 * ReadOne, while the setters pass real changes to Write.
 */
#include "ui/player_settings.h"

#include <cstdio>

#include "persistence/save_restore.h"
#include "persistence/settings_keys.h"

namespace GameUI {

using GameFramework::SettingsKeys;

PlayerSettings::PlayerSettings(GameFramework::ISaveRestore* store) : _store(store) {}

void PlayerSettings::Read() {
  _sound = ReadOne(SettingsKeys::SoundEnabledKey, "sound");
  _haptics = ReadOne(SettingsKeys::HapticsEnabledKey, "haptics");
}

bool PlayerSettings::ReadOne(const char* key, const char* what) {
  if (!_store || !_store->HasKey(key)) return true;
  const std::string value = _store->Load(key);
  // Only these exact lower-case words count; "True" or "1" falls through to the log line and reads
  // as on.
  if (value == "true") return true;
  if (value == "false") return false;
  std::fprintf(stderr, "Settings: the stored %s setting '%.40s' is damaged; %s is on\n", what, value.c_str(), what);
  return true;
}

void PlayerSettings::SetSoundEnabled(bool on) {
  if (on == _sound) return;
  _sound = on;
  Write(SettingsKeys::SoundEnabledKey, on);
}

void PlayerSettings::SetHapticsEnabled(bool on) {
  if (on == _haptics) return;
  _haptics = on;
  Write(SettingsKeys::HapticsEnabledKey, on);
}

void PlayerSettings::Write(const char* key, bool on) {
  if (_store) {
    _store->Save(key, on ? "true" : "false");
    _store->SaveForce();
  }
  // Raised without a store too, and after the field has changed, so listeners read the new value.
  OnChanged.Invoke();
}

}  // namespace GameUI
