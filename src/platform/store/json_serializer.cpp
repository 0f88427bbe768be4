#include "platform/store/json_serializer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Engine::Json {

namespace {

// Follows the path of members and elements while the parser walks the text, so that the
// problem that stops it can be named by the member it lies in.
class PathTracker {
 public:
  bool null() { return ValueDone(); }
  bool boolean(bool) { return ValueDone(); }
  bool number_integer(Value::number_integer_t) { return ValueDone(); }
  bool number_unsigned(Value::number_unsigned_t) { return ValueDone(); }
  bool number_float(Value::number_float_t, const Value::string_t&) { return ValueDone(); }
  bool string(Value::string_t&) { return ValueDone(); }
  bool binary(Value::binary_t&) { return ValueDone(); }
  bool start_object(std::size_t) {
    _levels.push_back({});
    return true;
  }
  bool key(Value::string_t& name) {
    _levels.back().key = name;
    return true;
  }
  bool end_object() {
    _levels.pop_back();
    return ValueDone();
  }
  bool start_array(std::size_t) {
    _levels.push_back({true});
    return true;
  }
  bool end_array() {
    _levels.pop_back();
    return ValueDone();
  }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
    _problem = e.id == 406 ? "number " + token + " is out of range" : WithoutPrefix(e.what());
    _outOfRange = e.id == 406;
    _path = Quote(Path(), ReadReport::kMaxPathChars);
    return false;
  }

  /// The problem found, naming its member; empty when the text parsed.
  std::string Problem() const {
    if (_problem.empty()) return {};
    if (_outOfRange) return (_path.empty() ? std::string("(top level)") : _path) + ": " + _problem;
    return "not valid JSON" + (_path.empty() ? std::string() : " (in " + _path + ")") + ": " + _problem;
  }

 private:
  struct Level {
    bool array = false;
    std::size_t index = 0;  ///< elements of an array read so far: the one being read
    std::string key;        ///< the member of an object being read
  };
  bool ValueDone() {
    if (_levels.empty()) return true;
    if (_levels.back().array) ++_levels.back().index;
    else _levels.back().key.clear();  // between members, the problem is in the object itself
    return true;
  }
  std::string Path() const {
    std::string p;
    for (const Level& l : _levels) {
      if (l.array) {
        p += '[';
        p += std::to_string(l.index);
        p += ']';
      } else if (!l.key.empty()) {
        if (!p.empty()) p += '.';
        p += l.key;
      }
    }
    return p;
  }
  // "[json.exception.parse_error.101] parse error at ..." reads better without the tag.
  static std::string WithoutPrefix(const char* what) {
    std::string s = what;
    if (!s.empty() && s[0] == '[') {
      auto close = s.find("] ");
      if (close != std::string::npos) s.erase(0, close + 2);
    }
    return s;
  }

  std::vector<Level> _levels;
  std::string _problem, _path;
  bool _outOfRange = false;
};

}  // namespace

std::string SyntaxProblem(std::string_view text) {
  PathTracker tracker;
  Value::sax_parse(text.begin(), text.end(), &tracker);
  return tracker.Problem();
}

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

namespace Detail {

void AppendString(std::string& out, std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) {  // UTF-8: the library checks and writes it
      out.append(Value(std::string(text)).dump());
      return;
    }
  out.push_back('"');
  for (unsigned char c : text) {
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (c < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
          out.append(esc, sizeof esc);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void AppendDouble(std::string& out, double d) {
  if (!std::isfinite(d)) {
    out.append("null");
    return;
  }
  char buf[64];
  char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, static_cast<std::size_t>(end - buf));
}

void AppendInteger(std::string& out, std::int64_t i) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, i);
  out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

void AppendUnsigned(std::string& out, std::uint64_t u) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, u);
  out.append(buf, static_cast<std::size_t>(res.ptr - buf));
}

void AppendFloat(std::string& out, float f) {
  if (!std::isfinite(f)) {
    out.append("null");
    return;
  }
  AppendDouble(out, FloatValue(f).get<double>());
}

}  // namespace Detail

namespace {
long g_reports = 0;
}  // namespace

long UnreadableReports() { return g_reports; }

void ReportUnreadable(std::string_view what, std::string_view problem) {
  ++g_reports;
  const std::string line = Quote(std::string(what) + ": " + std::string(problem), kMaxReportChars);
  std::fprintf(stderr, "save: %s\n", line.c_str());
}

}  // namespace Engine::Json
