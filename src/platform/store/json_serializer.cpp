#include "platform/store/json_serializer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace Engine::Json {

std::string ReadReport::Text() const {
  std::string s;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i) s += "; ";
    s += problems[i];
  }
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
  std::fprintf(stderr, "save: %.*s: %.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(problem.size()), problem.data());
}

}  // namespace Engine::Json
