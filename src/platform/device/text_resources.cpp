/*
 * Maps a resource name to a file below one process-wide assets folder and reads it whole. TryRead
 * checks the name first, then builds the path, then opens the file. PathOf does no checking of its
 * own, so a caller that uses it directly must ask IsValidName before. Read is TryRead with a
 * failure turned into an empty string.
 */
#include "platform/device/text_resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef FACTORY_ASSETS_DIR
#define FACTORY_ASSETS_DIR "assets"
#endif

namespace Engine {

namespace {
std::string& AssetsDirRef() {
  // A function-local static is built on first use, so it is ready even for a call made during
  // static initialisation elsewhere.
  static std::string dir = FACTORY_ASSETS_DIR;
  return dir;
}
}  // namespace

void TextResources::SetAssetsDir(std::string dir) { AssetsDirRef() = dir.empty() ? FACTORY_ASSETS_DIR : std::move(dir); }

const std::string& TextResources::AssetsDir() { return AssetsDirRef(); }

bool TextResources::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    // "a//b" gives an empty middle part and is refused here.
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      // Backslashes and drive colons would be separators elsewhere; control bytes are never names.
      if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    start = end + 1;
  }
  return true;
}

std::string TextResources::PathOf(std::string_view name) {
  std::string rel(name);
  std::size_t slash = rel.rfind('/');
  std::size_t dot = rel.rfind('.');
  // A dot counts as an extension only after the last slash: "v1.2/map" becomes "v1.2/map.json",
  // while "map.txt" stays as it is.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) rel += ".json";
  return (std::filesystem::path(AssetsDir()) / rel).string();
}

std::optional<std::string> TextResources::TryRead(std::string_view name, std::string* error) {
  if (!IsValidName(name)) {
    if (error) {
      *error = std::string(name);
      *error += ": not a valid resource name (a relative path without \"..\")";
    }
    return std::nullopt;
  }
  std::string path = PathOf(name);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (error) *error = path + ": file not found";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream ss;
  // An empty file sets the fail bit on ss, not the bad bit on in, so it is read as an empty string
  // and not as an error.
  ss << in.rdbuf();
  if (in.bad()) {
    if (error) *error = path + ": read error";
    return std::nullopt;
  }
  return ss.str();
}

std::string TextResources::Read(std::string_view name) { return TryRead(name).value_or(std::string()); }

}  // namespace Engine
