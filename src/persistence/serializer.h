#pragma once
// Records to JSON text and back (the save format), behind an interface so that the parts
// that store their own records do not depend on the concrete serializer.
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/json_serializer.h"

namespace GameFramework {

class ISerializer {
 public:
  virtual ~ISerializer() = default;

  template <Engine::Json::Record T> std::string Serialize(const T& record) { return Write(Engine::Json::ToJson(record)); }

  /// The record read from `text`; nullopt for empty or unreadable text (see DeserializeInto).
  template <Engine::Json::Record T>
  std::optional<T> Deserialize(std::string_view text, std::string_view what = "record") {
    T record{};
    if (DeserializeInto(text, record, what) == ReadResult::Missing) return std::nullopt;
    return record;
  }

  enum class ReadResult {
    Read,     ///< every member present was read
    Partial,  ///< read, but some members had the wrong type and kept their values
    Missing,  ///< empty or unreadable text: nothing was read
  };
  /// Reads `text` over `record`, so that absent or wrongly typed members keep the values the
  /// record already holds (its designer defaults). Problems are reported on stderr once.
  template <Engine::Json::Record T>
  ReadResult DeserializeInto(std::string_view text, T& record, std::string_view what = "record") {
    std::optional<Engine::Json::Value> j = ParseObject(text, what);
    if (!j) return ReadResult::Missing;
    Engine::Json::ReadReport report;
    Engine::Json::FromJson(*j, record, report, "");
    if (report.Ok()) return ReadResult::Read;
    Engine::Json::ReportUnreadable(what, "kept the defaults of " + report.Text());
    return ReadResult::Partial;
  }

 /// The JSON object in `text`, or nullopt (reported on stderr, unless the text is empty).
  std::optional<Engine::Json::Value> ParseObject(std::string_view text, std::string_view what) {
    return Parse(text, what);
  }

 protected:
  virtual std::string Write(const Engine::Json::Value& value) = 0;
  virtual std::optional<Engine::Json::Value> Parse(std::string_view text, std::string_view what) = 0;
};

class JsonSerializer final : public ISerializer {
 protected:
  std::string Write(const Engine::Json::Value& value) override { return value.dump(); }
  std::optional<Engine::Json::Value> Parse(std::string_view text, std::string_view what) override {
    if (text.empty()) return std::nullopt;
    Engine::Json::Value j = Engine::Json::Value::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      Engine::Json::ReportUnreadable(what, j.is_discarded() ? "not valid JSON, read as missing"
                                                            : "not a JSON object, read as missing");
      return std::nullopt;
    }
    return j;
  }
};

}  // namespace GameFramework
