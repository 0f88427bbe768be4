#pragma once
// Preference-store keys of the player's settings, kept apart from the progress records: a
// reset of progress or a preset leaves them as the player set them.
namespace GameFramework {

struct SettingsKeys {
  static constexpr const char* SoundEnabledKey = "SoundEnabledKey";
  static constexpr const char* HapticsEnabledKey = "HapticsEnabledKey";
};

}  // namespace GameFramework
