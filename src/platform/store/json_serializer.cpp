#include "platform/store/json_serializer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace Engine::Json {

std::string Quote(std::string_view text, std::size_t maxChars) {
  if (text.size() <= maxChars) return std::string(text);
  return std::string(text.substr(0, maxChars)) + "... (" + std::to_string(text.size()) + " characters)";
}

void ReadReport::Add(std::string_view path, std::string_view what) {
  if (problems.size() >= kMaxListed) {
    ++unlisted;
    return;
  }
  problems.push_back(Quote(path, kMaxPathChars) + ": " + std::string(what));
}

std::string ReadReport::Text() const {
  std::string s;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i) s += "; ";
    s += problems[i];
  }
  if (unlisted > 0) s += "; and " + std::to_string(unlisted) + " more";
  return s;
}

Value FloatValue(float f) {
  if (!std::isfinite(f)) return Value(nullptr);
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);  // shortest text that reads back as f
  *res.ptr = '\0';
  double d = std::strtod(buf, nullptr);
  // The double of the shortest text prints short too; fall back to the exact value in the
  // (theoretical) case that it would not read back to the same float.
  if (static_cast<float>(d) != f) d = static_cast<double>(f);
  return Value(d);
}

void ReportUnreadable(std::string_view what, std::string_view problem) {
  const std::string line = Quote(std::string(what) + ": " + std::string(problem), kMaxReportChars);
  std::fprintf(stderr, "save: %s\n", line.c_str());
}

}  // namespace Engine::Json
