#pragma once
// JSON form of the game's plain records, over nlohmann::ordered_json.
//
// A record lists its fields once, in order, with a visitor:
//
//   struct PlayerData {
//     int _coins = 0;
//     template <class V> void VisitFields(V& v) { v("_coins", _coins); }
//   };
//
// Members are named exactly as the fields and written in field order; integers and
// enumerations as numbers, floats as the shortest decimal that reads back to the same float,
// glm::vec3 as {"x","y","z"}; nested records, vectors and string-keyed maps as objects and
// arrays. Reading keeps the default of a missing member (strict reading refuses it), ignores
// unknown members, and keeps the default of a member of the wrong JSON type while the rest of
// the record is read; each such member is noted in the ReadReport. Enumerations may also be
// read from their names when the enumeration declares them (EnumNames), which keeps designer
// assets readable.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace Engine::Json {

using Value = nlohmann::ordered_json;

/// Specialise with `static std::span<const std::string_view> Names()` (index = value) to let
/// an enumeration be read from its names as well as from numbers.
template <class E> struct EnumNames;

/// What a read found wrong: one entry per member that kept its default, with its path. A
/// damaged store can hold millions of wrong members (a 4 MB array of numbers where names are
/// expected), so only the first kMaxListed are kept, each path cut to kMaxPathChars; the rest
/// are only counted.
struct ReadReport {
  static constexpr std::size_t kMaxListed = 8;       ///< problems kept word for word
  static constexpr std::size_t kMaxPathChars = 120;  ///< characters of a path quoted (a map key may be huge)

  std::vector<std::string> problems;  ///< the first kMaxListed problems
  std::size_t unlisted = 0;           ///< problems beyond those
  bool requireEveryMember = false;    ///< strict reading: a missing member is a problem too
  bool Ok() const { return problems.empty() && unlisted == 0; }
  std::size_t Count() const { return problems.size() + unlisted; }
  void Add(std::string_view path, std::string_view what);
  /// "a: expected a number; b: ...; and 12 more" for messages.
  std::string Text() const;
};

/// At most `maxChars` of `text`, with "..." and the full length when cut.
std::string Quote(std::string_view text, std::size_t maxChars);

namespace Detail {
struct Probe {
  template <class F> void operator()(const char*, F&) {}
};
template <class E> concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::Names(); };
}  // namespace Detail

template <class T> concept Record = std::is_class_v<T> && requires(T& t, Detail::Probe& p) { t.VisitFields(p); };

/// JSON number for a float: the shortest decimal that reads back to exactly this float.
Value FloatValue(float f);
/// Reports one line on stderr about unreadable stored text (`what` names the record); the
/// line is cut to kMaxReportChars whatever it is given.
inline constexpr std::size_t kMaxReportChars = 2000;
void ReportUnreadable(std::string_view what, std::string_view problem);
/// Reports made so far in this process: a reader compares it around a restore to learn whether
/// anything it read was damaged.
long UnreadableReports();

// --- writing ------------------------------------------------------------------------

template <class T> Value ToJson(const T& v);

namespace Detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

struct Writer {
  Value* out;
  template <class F> void operator()(const char* name, F& field) { (*out)[name] = ToJson(field); }
};
}  // namespace Detail

template <class T> Value ToJson(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return Value(v);
  } else if constexpr (std::is_enum_v<T>) {
    return Value(static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    return Value(v);
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatValue(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return std::isfinite(v) ? Value(static_cast<double>(v)) : Value(nullptr);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Value(v);
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    Value o = Value::object();
    o["x"] = FloatValue(v.x);
    o["y"] = FloatValue(v.y);
    o["z"] = FloatValue(v.z);
    return o;
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    Value o = Value::object();
    o["r"] = FloatValue(v.x);
    o["g"] = FloatValue(v.y);
    o["b"] = FloatValue(v.z);
    o["a"] = FloatValue(v.w);
    return o;
  } else if constexpr (Detail::IsVector<T>::value) {
    Value a = Value::array();
    for (const auto& e : v) a.push_back(ToJson(e));
    return a;
  } else if constexpr (Detail::IsStringMap<T>::value) {
    Value o = Value::object();
    for (const auto& [k, e] : v) o[k] = ToJson(e);
    return o;
  } else {
    static_assert(Record<T>, "a field type the JSON form does not know");
    Value o = Value::object();
    Detail::Writer w{&o};
    const_cast<T&>(v).VisitFields(w);  // visiting does not change the record
    return o;
  }
}

/// Compact JSON text of a record.
template <Record T> std::string Serialize(const T& record) { return ToJson(record).dump(); }

// --- writing into a kept buffer ----------------------------------------------------------
// The same text as ToJson(v).dump(), appended straight to `out` without building a JSON
// value: a record saved every few seconds is written into a buffer that keeps its capacity,
// so a save allocates nothing once the buffer has grown to the record's size.

namespace Detail {
/// A JSON string: quotes and escapes as the JSON library writes them. Text with bytes beyond
/// ASCII goes through the library (which also refuses invalid UTF-8, as dump() does).
void AppendString(std::string& out, std::string_view text);
/// A double as the JSON library writes it (shortest round trip, ".0" on whole numbers;
/// "null" when not finite).
void AppendDouble(std::string& out, double d);
void AppendInteger(std::string& out, std::int64_t i);
void AppendUnsigned(std::string& out, std::uint64_t u);
void AppendFloat(std::string& out, float f);

template <class T> void Append(std::string& out, const T& v);

struct AppendWriter {
  std::string* out;
  bool first = true;
  template <class F> void operator()(const char* name, F& field) {
    if (!first) out->push_back(',');
    first = false;
    AppendString(*out, name);
    out->push_back(':');
    Append(*out, field);
  }
};

template <class T> void Append(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out.append(v ? "true" : "false");
  } else if constexpr (std::is_enum_v<T>) {
    AppendInteger(out, static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    AppendInteger(out, static_cast<std::int64_t>(v));
  } else if constexpr (std::is_integral_v<T>) {
    AppendUnsigned(out, static_cast<std::uint64_t>(v));
  } else if constexpr (std::is_same_v<T, float>) {
    AppendFloat(out, v);
  } else if constexpr (std::is_floating_point_v<T>) {
    AppendDouble(out, static_cast<double>(v));
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    AppendString(out, v);  // a view: the written form of a name the game keeps in a table
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    out.append("{\"x\":");
    AppendFloat(out, v.x);
    out.append(",\"y\":");
    AppendFloat(out, v.y);
    out.append(",\"z\":");
    AppendFloat(out, v.z);
    out.push_back('}');
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    out.append("{\"r\":");
    AppendFloat(out, v.x);
    out.append(",\"g\":");
    AppendFloat(out, v.y);
    out.append(",\"b\":");
    AppendFloat(out, v.z);
    out.append(",\"a\":");
    AppendFloat(out, v.w);
    out.push_back('}');
  } else if constexpr (IsVector<T>::value) {
    out.push_back('[');
    bool first = true;
    for (const auto& e : v) {
      if (!first) out.push_back(',');
      first = false;
      Append(out, e);
    }
    out.push_back(']');
  } else if constexpr (IsStringMap<T>::value) {
    out.push_back('{');
    bool first = true;
    for (const auto& [k, e] : v) {
      if (!first) out.push_back(',');
      first = false;
      AppendString(out, k);
      out.push_back(':');
      Append(out, e);
    }
    out.push_back('}');
  } else {
    static_assert(Record<T>, "a field type the JSON form does not know");
    out.push_back('{');
    AppendWriter w{&out};
    const_cast<T&>(v).VisitFields(w);  // visiting does not change the record
    out.push_back('}');
  }
}
}  // namespace Detail

namespace Detail {
/// The most characters a JSON string of `text` takes (quotes and escapes counted at their
/// longest).
inline std::size_t WidestString(std::string_view text) {
  std::size_t n = 2;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    n += (c == '"' || c == '\\') ? 2 : u < 0x20 ? 6 : 1;
  }
  return n;
}
/// A double at its longest: a sign, 17 digits, the point and a three-digit exponent.
inline constexpr std::size_t kWidestDouble = 1 + std::numeric_limits<double>::max_digits10 + 1 + 5;
template <class T> std::size_t Widest(const T& v);
struct WidestWriter {
  std::size_t n = 0;
  bool first = true;
  template <class F> void operator()(const char* name, F& field) {
    n += (first ? 0 : 1) + WidestString(name) + 1 + Widest(field);
    first = false;
  }
};
template <class T> std::size_t Widest(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return 5;
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    using I = std::conditional_t<std::is_enum_v<T>, std::int64_t, T>;
    return static_cast<std::size_t>(std::numeric_limits<I>::digits10) + 1 + (std::is_signed_v<I> ? 1 : 0);
  } else if constexpr (std::is_floating_point_v<T>) {
    return kWidestDouble;  // floats are written as the double they are
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    return WidestString(v);
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    return 2 + 3 * (4 + kWidestDouble) + 2;
  } else if constexpr (std::is_same_v<T, glm::vec4>) {
    return 2 + 4 * (4 + kWidestDouble) + 3;
  } else if constexpr (IsVector<T>::value) {
    std::size_t n = 2 + (v.empty() ? 0 : v.size() - 1);
    for (const auto& e : v) n += Widest(e);
    return n;
  } else if constexpr (IsStringMap<T>::value) {
    std::size_t n = 2 + (v.empty() ? 0 : v.size() - 1);
    for (const auto& [k, e] : v) n += WidestString(k) + 1 + Widest(e);
    return n;
  } else {
    static_assert(Record<T>, "a field type the JSON form does not know");
    WidestWriter w;
    const_cast<T&>(v).VisitFields(w);  // visiting does not change the record
    return 2 + w.n;
  }
}
}  // namespace Detail

/// The most characters the record's text can take while its lists, maps and texts keep their
/// lengths: every number, whatever its value, fits. Room reserved for it is never outgrown by
/// play that only changes numbers (coins, counts, levels, times).
template <Record T> std::size_t WidestText(const T& record) { return Detail::Widest(record); }

/// Compact JSON text of a record written over `out` (the same text as Serialize), reusing
/// its capacity. The room made is the record's widest text (WidestText), so the buffer grows
/// only when a list, map or text of the record grows, never because a number got longer.
template <Record T> void SerializeInto(std::string& out, const T& record) {
  out.clear();
  const std::size_t widest = Detail::Widest(record);
  if (out.capacity() < widest) out.reserve(widest);
  Detail::Append(out, record);
}

// --- reading ------------------------------------------------------------------------

template <class T> bool FromJson(const Value& j, T& out, ReadReport& report, const std::string& path);

namespace Detail {
struct Reader {
  const Value* in;
  ReadReport* report;
  const std::string* path;
  template <class F> void operator()(const char* name, F& field) {
    auto it = in->find(name);
    if (it == in->end()) {  // missing: keeps its default
      if (report->requireEveryMember) report->Add(path->empty() ? std::string(name) : *path + "." + name, "missing");
      return;
    }
    FromJson(*it, field, *report, path->empty() ? std::string(name) : *path + "." + name);
  }
};

template <class I> bool ReadInteger(const Value& j, I& out) {
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (j.is_number_integer()) {
    auto s = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<I>) {
      if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
          s > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
        return false;
    } else if (s < 0) {
      return false;
    }
    out = static_cast<I>(s);
    return true;
  }
  if (j.is_number_float()) {  // 5.0 written by a hand editor is still 5
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(std::numeric_limits<I>::min()) ||
        d > static_cast<double>(std::numeric_limits<I>::max()))
      return false;
    out = static_cast<I>(d);
    return true;
  }
  return false;
}

inline bool ReadFloat(const Value& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}
}  // namespace Detail

/// Reads `j` into `out`; returns false (and notes why) when `j` has the wrong form, in which
/// case `out` keeps its value. Members inside a record are read one by one.
template <class T> bool FromJson(const Value& j, T& out, ReadReport& report, const std::string& path) {
  auto wrong = [&](std::string_view expected) {
    report.Add(path.empty() ? std::string("(record)") : path, std::string("expected ") + std::string(expected));
    return false;
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return wrong("true or false");
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<T>) {
    using U = std::underlying_type_t<T>;
    U n{};
    if (Detail::ReadInteger(j, n)) {
      out = static_cast<T>(n);
      return true;
    }
    if constexpr (Detail::NamedEnum<T>) {
      if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        auto names = EnumNames<T>::Names();
        for (std::size_t i = 0; i < names.size(); ++i)
          if (names[i] == s) {
            out = static_cast<T>(i);
            return true;
          }
        return wrong("one of the names of the enumeration");
      }
    }
    return wrong("a whole number");
  } else if constexpr (std::is_integral_v<T>) {
    if (!Detail::ReadInteger(j, out)) return wrong("a whole number in range");
    return true;
  } else if constexpr (std::is_same_v<T, float>) {
    if (!Detail::ReadFloat(j, out)) return wrong("a number");
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return wrong("a number");
    out = static_cast<T>(j.get<double>());
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return wrong("a string");
    out = j.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>) {
    if (!j.is_object()) return wrong("an object");
    constexpr int n = std::is_same_v<T, glm::vec3> ? 3 : 4;
    const char* const names[2][4] = {{"x", "y", "z", ""}, {"r", "g", "b", "a"}};
    const auto& use = names[n == 3 ? 0 : 1];
    for (int i = 0; i < n; ++i) {
      auto it = j.find(use[i]);
      if (it == j.end()) {
        if (report.requireEveryMember) report.Add(path + "." + use[i], "missing");
        continue;
      }
      float f = out[i];
      if (Detail::ReadFloat(*it, f)) out[i] = f;
      else report.Add(path + "." + use[i], "expected a number");
    }
    return true;
  } else if constexpr (Detail::IsVector<T>::value) {
    if (!j.is_array()) return wrong("an array");
    T result;
    result.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type e{};
      // An element of the wrong form is left out; the others are kept.
      if (FromJson(j[i], e, report, path + "[" + std::to_string(i) + "]")) result.push_back(std::move(e));
    }
    out = std::move(result);
    return true;
  } else if constexpr (Detail::IsStringMap<T>::value) {
    if (!j.is_object()) return wrong("an object");
    T result;
    for (auto it = j.begin(); it != j.end(); ++it) {
      typename T::mapped_type e{};
      if (FromJson(it.value(), e, report, path + "." + it.key())) result.emplace(it.key(), std::move(e));
    }
    out = std::move(result);
    return true;
  } else {
    static_assert(Record<T>, "a field type the JSON form does not know");
    if (!j.is_object()) return wrong("an object");
    Detail::Reader r{&j, &report, &path};
    out.VisitFields(r);
    return true;
  }
}

/// Parses text into a record. Empty text means "nothing stored" and yields nullopt quietly.
/// Text that is not a JSON object yields nullopt; members of the wrong type keep their
/// defaults. Either problem is reported in one stderr line naming `what`.
template <Record T> std::optional<T> Deserialize(std::string_view text, std::string_view what = "record") {
  if (text.empty()) return std::nullopt;
  Value j = Value::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    ReportUnreadable(what, j.is_discarded() ? "not valid JSON, read as missing" : "not a JSON object, read as missing");
    return std::nullopt;
  }
  T record{};
  ReadReport report;
  FromJson(j, record, report, "");
  if (!report.Ok()) ReportUnreadable(what, "kept the defaults of " + report.Text());
  return record;
}

/// Why `text` is not valid JSON, with the member the problem lies in when there is one
/// ("not valid JSON at line 3, column 5 (in _list[1]): ...", "_count: number 1e999 is out of
/// range"). For text that parses, an empty string.
std::string SyntaxProblem(std::string_view text);

/// Strict reading for designer data: a missing member, a wrong type, a number out of range or
/// broken syntax is an error. Returns false with `error` naming the members at fault; `out`
/// is then unspecified. Nothing is thrown.
template <Record T> bool ReadStrict(std::string_view text, T& out, std::string* error) {
  Value j = Value::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = SyntaxProblem(text);
    return false;
  }
  if (!j.is_object()) {
    if (error) *error = "the top level is not a JSON object";
    return false;
  }
  ReadReport report;
  report.requireEveryMember = true;
  FromJson(j, out, report, "");
  if (!report.Ok()) {
    if (error) *error = report.Text();
    return false;
  }
  return true;
}

}  // namespace Engine::Json
