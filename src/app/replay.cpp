/*
 * Turns a running session into checksummed text and turns such text back into a start state and a
 * list of frames. On the writing side, Open puts down the header, OnInput gathers inputs into a
 * pending string, EndFrame flushes that string as one line and Finish seals the file. On the
 * reading side, ReadReplay loads the bytes and ParseReplay checks format, end line and checksum
 * before it interprets any JSON. Both sides share the table of kind codes and the hash function,
 * so a change to either must suit writer and reader alike. ReadStoreRecords stands apart and
 * copies the key/value store out of SQLite.
 */
#include "app/replay.h"

#include <sqlite3.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

namespace App {
namespace {
using Engine::InputEvent;
using Engine::Key;
using Kind = InputEvent::Kind;
using json = nlohmann::json;

// Must equal the initial value of ReplayWriter::_hash, or every recording would fail its checksum
// on reading.
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;
constexpr long kMaxFrames = 50'000'000;       // about nine days at 60 frames a second
constexpr std::size_t kMaxInputsInFrame = 4096;
constexpr double kMaxCoordinate = 1e6;

// Takes the running hash as an argument so that hashing piece by piece, as Put does, equals
// hashing the whole body at once, as ParseReplay does. The loop variable is unsigned because a
// signed char above 127 would sign-extend and alter the high bits.
std::uint64_t Fnv(std::uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

struct KindCode {
  Kind kind;
  const char* code;
};
// Searched by kind when writing and by code when reading, so both columns must stay free of
// duplicates. Codes are case-sensitive: "k" is a key going down, "K" a key coming up.
constexpr KindCode kKinds[] = {
    {Kind::PointerDown, "d"}, {Kind::PointerMove, "m"}, {Kind::PointerUp, "u"},
    {Kind::KeyDown, "k"},     {Kind::KeyUp, "K"},       {Kind::KeyRepeat, "r"},
    {Kind::Text, "t"},        {Kind::Resize, "z"},      {Kind::Focus, "f"},
    {Kind::Minimised, "n"},   {Kind::WillEnterBackground, "b"}, {Kind::DidEnterForeground, "g"},
    {Kind::Quit, "q"},
};

// Gives an array of the code followed by the kind's own values: a pointer press at (10, 20.5)
// becomes ["d",10.0,20.5]. Kinds that carry no values fall to the default and yield the code
// alone. A new kind with values needs a table row, a case here and a matching case in DecodeInput.
json EncodeInput(const InputEvent& e) {
  const char* code = "?";
  for (const KindCode& k : kKinds)
    if (k.kind == e.kind) code = k.code;
  json a = json::array({code});
  switch (e.kind) {
    case Kind::PointerDown: case Kind::PointerMove: case Kind::PointerUp:
      a.push_back(double(e.px.x));
      a.push_back(double(e.px.y));
      break;
    case Kind::KeyDown: case Kind::KeyUp: case Kind::KeyRepeat: a.push_back(static_cast<int>(e.key)); break;
    case Kind::Text: a.push_back(e.text); break;
    case Kind::Resize: a.push_back(e.size.x); a.push_back(e.size.y); break;
    case Kind::Focus: case Kind::Minimised: a.push_back(e.on); break;
    default: break;
  }
  return a;
}

// The range is checked on the double, before narrowing to float, and `out` is left alone on
// refusal.
bool Coordinate(const json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) return false;
  out = static_cast<float>(d);
  return true;
}

// Each kind demands its exact array length, and that test comes before any element is indexed. On
// false, `e` may already hold the kind or a first coordinate, so callers must discard it.
bool DecodeInput(const json& a, InputEvent& e) {
  if (!a.is_array() || a.empty() || !a[0].is_string()) return false;
  const std::string& code = a[0].get_ref<const std::string&>();
  bool known = false;
  for (const KindCode& k : kKinds)
    if (code == k.code) e.kind = k.kind, known = true;
  if (!known) return false;
  switch (e.kind) {
    case Kind::PointerDown: case Kind::PointerMove: case Kind::PointerUp:
      return a.size() == 3 && Coordinate(a[1], e.px.x) && Coordinate(a[2], e.px.y);
    case Kind::KeyDown: case Kind::KeyUp: case Kind::KeyRepeat: {
      if (a.size() != 2 || !a[1].is_number_integer()) return false;
      const auto k = a[1].get<std::int64_t>();
      // Compared as a 64-bit number, before the cast, so a huge value cannot wrap round into a
      // valid key.
      if (k <= 0 || k >= static_cast<int>(Key::Count)) return false;
      e.key = static_cast<Key>(k);
      return true;
    }
    case Kind::Text:
      if (a.size() != 2 || !a[1].is_string()) return false;
      e.text = a[1].get<std::string>();
      return e.text.size() <= 256;
    case Kind::Resize: {
      if (a.size() != 3 || !a[1].is_number_integer() || !a[2].is_number_integer()) return false;
      const auto w = a[1].get<std::int64_t>(), h = a[2].get<std::int64_t>();
      if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
      e.size = {int(w), int(h)};
      return true;
    }
    case Kind::Focus: case Kind::Minimised:
      if (a.size() != 2 || !a[1].is_boolean()) return false;
      e.on = a[1].get<bool>();
      return true;
    default: return a.size() == 1;
  }
}

// The message is set before the checks so that every early return shares it, and cleared only on
// success. Each `has` test must precede its lookup, because indexing a const JSON object by an
// absent key is undefined.
bool DecodeStart(const json& j, ReplayStart& s, std::string& error) {
  error = "its start line is not a replay's start";
  if (!j.is_object()) return false;
  auto has = [&](const char* k) { return j.contains(k); };
  if (!has("seed") || !j["seed"].is_number_unsigned()) return false;
  s.seed = j["seed"].get<std::uint64_t>();
  if (!has("width") || !has("height") || !j["width"].is_number_integer() || !j["height"].is_number_integer()) return false;
  const auto w = j["width"].get<std::int64_t>(), h = j["height"].get<std::int64_t>();
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  s.width = int(w), s.height = int(h);
  if (!has("cheats") || !j["cheats"].is_boolean()) return false;
  s.cheats = j["cheats"].get<bool>();
  if (!has("publisher_delay") || !j["publisher_delay"].is_number()) return false;
  s.publisherDelay = j["publisher_delay"].get<double>();
  if (!std::isfinite(s.publisherDelay) || s.publisherDelay < 0 || s.publisherDelay > 3600) return false;
  if (!has("records") || !j["records"].is_object()) return false;
  s.records.clear();
  for (const auto& [k, v] : j["records"].items()) {
    if (!v.is_string() || k.empty()) return false;
    s.records[k] = v.get<std::string>();
  }
  error.clear();
  return true;
}
}  // namespace

// Resets `out` first, but a failure further down can leave it partly filled; use it only when this
// returns true.
bool ParseReplay(std::string_view text, Replay& out, std::string& error) {
  out = Replay{};
  if (text.size() > kReplayMaxBytes) {
    error = "it is larger than a replay can be";
    return false;
  }
  const std::string_view format = kReplayFormatLine;
  // The newline is part of the comparison, so a longer version such as "replay 12" does not pass
  // as "replay 1". For a short text substr simply returns less, and the comparison fails.
  if (text.substr(0, format.size() + 1) != std::string(format) + "\n") {
    error = "it is not a replay of this game (its first line is not '" + std::string(format) + "')";
    return false;
  }
  // The end line: the last one, after everything it vouches for.
  if (text.empty() || text.back() != '\n') {
    error = "it is cut short (no end line)";
    return false;
  }
  // The search starts before the final newline to find the one ending the previous line. If the
  // text is the format line alone, rfind returns npos, adding 1 wraps to 0, and the format line
  // itself is then refused as an end line.
  const std::size_t endStart = text.rfind('\n', text.size() - 2) + 1;
  const std::string_view endLine = text.substr(endStart, text.size() - 1 - endStart);
  long frames = -1;
  std::uint64_t sum = 0;
  char tail = 0;
  const std::string endText(endLine);
  // Exactly two conversions must succeed: the trailing %c catches anything after the checksum and
  // would make it three.
  if (endLine.substr(0, 4) != "end " ||
      std::sscanf(endText.c_str(), "end %ld %" SCNx64 "%c", &frames, &sum, &tail) != 2 || frames < 0 ||
      frames > kMaxFrames) {
    error = "it is cut short (no end line)";
    return false;
  }
  const std::string_view body = text.substr(0, endStart);
  if (Fnv(kFnvStart, body) != sum) {
    error = "it is damaged (its checksum does not match its contents)";
    return false;
  }
  // Line by line: the start, then the frames.
  std::size_t pos = format.size() + 1;
  // The body ends with a newline by construction, so the find always succeeds here.
  auto nextLine = [&](std::string_view& line) {
    if (pos >= body.size()) return false;
    const std::size_t nl = body.find('\n', pos);
    line = body.substr(pos, nl - pos);
    pos = nl + 1;
    return true;
  };
  std::string_view line;
  if (!nextLine(line)) {
    error = "it has no start line";
    return false;
  }
  json start = json::parse(line, nullptr, false);
  if (start.is_discarded() || !DecodeStart(start, out.start, error)) {
    if (error.empty()) error = "its start line is not a replay's start";
    return false;
  }
  // The count comes from the file, so the reservation is capped; beyond a million frames the
  // vector grows as lines are really read.
  out.frames.reserve(static_cast<std::size_t>(std::min<long>(frames, 1'000'000)));
  long lineNumber = 2;
  while (nextLine(line)) {
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber);
    if (static_cast<long>(out.frames.size()) >= frames) {
      error = "it holds more frames than its end line counts";
      return false;
    }
    json f = json::parse(line, nullptr, false);
    // The empty test must come before size() - 1, which would wrap for an empty array.
    if (f.is_discarded() || !f.is_array() || f.empty() || !f[0].is_number() || f.size() - 1 > kMaxInputsInFrame) {
      error = where + " is not a frame";
      return false;
    }
    ReplayFrame frame;
    frame.dt = f[0].get<double>();
    if (!std::isfinite(frame.dt) || frame.dt <= 0 || frame.dt > 1.0) {
      error = where + ": a frame time out of range";
      return false;
    }
    frame.inputs.resize(f.size() - 1);
    for (std::size_t i = 1; i < f.size(); ++i)
      if (!DecodeInput(f[i], frame.inputs[i - 1])) {
        error = where + ": input " + std::to_string(i) + " is not one the game takes";
        return false;
      }
    out.frames.push_back(std::move(frame));
  }
  // A surplus was already refused inside the loop, so only a shortfall can arrive here.
  if (static_cast<long>(out.frames.size()) != frames) {
    error = "it holds fewer frames than its end line counts";
    return false;
  }
  return true;
}

bool ReadReplay(const std::string& path, Replay& out, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read it (" + ec.message() + ")";
    return false;
  }
  if (size > kReplayMaxBytes) {
    error = "it is larger than a replay can be";
    return false;
  }
  // Binary mode keeps newlines untranslated, since the checksum covers exact bytes.
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    error = "cannot read it";
    return false;
  }
  return ParseReplay(text, out, error);
}

// The frame count and hash start from their member initialisers and are not reset here, so one
// writer serves one recording.
bool ReplayWriter::Open(const std::string& path, const ReplayStart& start, std::string& error) {
  _path = path;
  _out.open(path, std::ios::binary | std::ios::trunc);
  if (!_out) {
    error = path + ": cannot write the recording";
    return false;
  }
  json s = json::object();
  s["seed"] = start.seed;
  s["width"] = start.width;
  s["height"] = start.height;
  s["cheats"] = start.cheats;
  s["publisher_delay"] = start.publisherDelay;
  json records = json::object();
  for (const auto& [k, v] : start.records) records[k] = v;
  s["records"] = records;
  Put(kReplayFormatLine);
  Put("\n");
  // Dumped without indentation, and JSON escapes newlines inside strings, so the object stays on
  // one line. Invalid UTF-8 is replaced where the default handler would throw.
  Put(s.dump(-1, ' ', false, json::error_handler_t::replace));
  Put("\n");
  _frame.reserve(256);
  return true;
}

// Everything the checksum covers must be written through here, so that hash and file advance
// together.
void ReplayWriter::Put(std::string_view text) {
  _hash = Fnv(_hash, text);
  _out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The leading comma lets EndFrame join the pending text straight after the frame time: 0.25 and
// one quit input give [0.25,["q"]].
void ReplayWriter::OnInput(const Engine::InputEvent& event) {
  _frame += ',';
  _frame += EncodeInput(event).dump(-1, ' ', false, json::error_handler_t::replace);
  ++_inputsInFrame;
}

void ReplayWriter::EndFrame(double dt) {
  // The frame's own time, written so that it reads back as the same double.
  const std::string line = "[" + json(dt).dump() + _frame + "]\n";
  Put(line);
  _frame.clear();
  _inputsInFrame = 0;
  ++_frames;
}

// The end line bypasses Put because the checksum cannot cover itself. Stream failure bits stick,
// so one test after the flush also reports writes that failed earlier. Inputs gathered since the
// last EndFrame are not written.
bool ReplayWriter::Finish(std::string& error) {
  char end[64];
  std::snprintf(end, sizeof end, "end %ld %016" PRIx64 "\n", _frames, _hash);
  _out << end;
  _out.flush();
  const bool ok = static_cast<bool>(_out);
  _out.close();
  if (!ok) error = _path + ": the recording could not be written whole";
  return ok;
}

bool ReadStoreRecords(const std::string& dataDir, std::map<std::string, std::string>& out, std::string& error) {
  out.clear();
  const std::string file = (std::filesystem::path(dataDir) / "prefs.sqlite").string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;  // nothing stored yet
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = file + ": cannot read the store (" + std::string(db ? sqlite3_errmsg(db) : "out of memory") + ")";
    // SQLite usually hands back a handle even when opening fails, and it must still be closed,
    // after its message has been read.
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &st, nullptr);
  // A failed prepare skips the loop with its own code in rc. After each row rc is set back to
  // SQLITE_OK so the condition steps again, and only SQLITE_DONE counts as a full read.
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    // The column pointers last only until the next step, so the text is copied now; NULL becomes
    // an empty string.
    out[k ? k : ""] = v ? v : "";
    rc = SQLITE_OK;
  }
  const bool ok = rc == SQLITE_DONE;
  if (!ok) error = file + ": cannot read the store (" + std::string(sqlite3_errmsg(db)) + ")";
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

}  // namespace App
