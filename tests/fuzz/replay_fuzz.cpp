// A replay file of any content: read whole or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  App::Replay replay;
  std::string error;
  const bool ok = App::ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size), replay, error);
  if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
  // The same text with an end line that vouches for it, so that what lies past the checksum
  // is explored too.
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!text.empty() && text.back() != '\n') text += '\n';
  long frames = -2;  // the format line and the start are no frames
  for (char c : text) frames += c == '\n';
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  text += "end " + std::to_string(frames < 0 ? 0 : frames) + " ";
  static const char* digits = "0123456789abcdef";
  for (int i = 15; i >= 0; --i) text += digits[(h >> (i * 4)) & 15];
  text += '\n';
  if (!App::ParseReplay(text, replay, error) && error.empty()) __builtin_trap();
  return 0;
}
