#pragma once
// Presets: named, ready-made level snapshots shipped with the game, for the developer panel.
#include <optional>
#include <string>
#include <vector>

namespace GameFramework {

struct PresetData {
  std::string PresetName;  ///< shown in the developer panel's list
  std::string Data;        ///< a level snapshot text, used verbatim
  template <class V> void VisitFields(V& v) {
    v("PresetName", PresetName);
    v("Data", Data);
  }
};

/// The form of the presets resource: {"Presets": [...]}.
struct PresetsFile {
  std::vector<PresetData> Presets;
  template <class V> void VisitFields(V& v) { v("Presets", Presets); }
};

class PresetsData {
 public:
  static constexpr const char* _presetsFileName = "GamePresets/presets";
  /// Reads the built-in presets: a missing resource gives an empty list, a malformed one no
  /// list at all. Nothing escapes this call.
  void Restore();
  /// The presets in display order; absent when the resource could not be read.
  std::optional<std::vector<PresetData>> Presets;
};

/// Built-in text resources by name, empty when missing or unreadable.
struct FileRW {
  static std::string ReadString(const std::string& fileName);
};

}  // namespace GameFramework
