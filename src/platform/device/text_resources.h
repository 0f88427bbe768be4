#pragma once
// Built-in text resources: read-only files under the assets folder, named by a relative
// path without extension ("GamePresets/presets" is <assets>/GamePresets/presets.json).
// Names are checked so that none can reach outside the assets folder.
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class TextResources {
 public:
  /// The text of a resource, or empty when it is missing, unreadable or badly named.
  static std::string Read(std::string_view name);
  /// The text of a resource, or nullopt with the reason in `error`.
  static std::optional<std::string> TryRead(std::string_view name, std::string* error = nullptr);
  /// Whether `name` is a relative path of plain components (no "..", no absolute path).
  static bool IsValidName(std::string_view name);
  /// The file a valid name maps to ("<assets>/<name>.json" unless the name has an extension).
  static std::string PathOf(std::string_view name);

  static void SetAssetsDir(std::string dir);  ///< empty = the built-in location
  static const std::string& AssetsDir();
};

}  // namespace Engine
