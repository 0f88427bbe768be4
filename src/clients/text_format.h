#pragma once
// The designers' "{0}" texts with numbers put in: "{0}/{1}", "+{0}". Writes into a buffer the
// caller keeps, so a counter refreshing every change allocates nothing once warmed up.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

inline void FormatInto(std::string& out, std::string_view format, std::initializer_list<int> args) {
  out.clear();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' && format[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(format[i + 1] - '0');
      if (index < args.size()) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", *(args.begin() + index));
        out.append(digits, static_cast<std::size_t>(n > 0 ? n : 0));
        i += 2;
        continue;
      }
    }
    out.push_back(c);
  }
}
