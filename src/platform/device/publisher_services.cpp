/*
 * Builds each report as one JSON line in a slot of the in-memory log, then appends that line to a
 * file when a path is set. The file is opened by the first report, stays open between reports, and
 * is rotated before a line would take it past the size limit. Separately, a countdown fed by
 * Advance decides when the services turn ready and OnInitialized is raised.
 */
#include "platform/device/publisher_services.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace Engine {

namespace {

/// `text` as the inside of a JSON string.
void AppendEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and count as control characters below;
    // unsigned, they pass through unchanged.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  char buf[32];
  // Independent of the locale, so the decimal separator is a point, as JSON needs. The buffer gets
  // no terminator, hence the end pointer.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

}  // namespace

// At least one slot, or the modulo in the index arithmetic would divide by zero.
ReportLog::ReportLog(std::size_t capacity, std::size_t lineRoom) : _slots(capacity > 0 ? capacity : 1) {
  for (std::string& s : _slots) s.reserve(lineRoom);
}

std::string& ReportLog::Push() {
  std::size_t at;
  if (_count < _slots.size()) {
    at = (_first + _count) % _slots.size();
    ++_count;
  } else {
    // With three full slots and _first at 0, slot 0 is reused and _first becomes 1, so slot 0 now
    // reads as the newest.
    at = _first;
    _first = (_first + 1) % _slots.size();
  }
  _slots[at].clear();
  return _slots[at];
}

PublisherServices& PublisherServices::Instance() {
  static PublisherServices services;
  return services;
}

PublisherServices::~PublisherServices() { CloseFile(); }

void PublisherServices::ReportMainMenuLoaded() { Report("main_menu_loaded"); }
void PublisherServices::ReportLevelStarted(const std::string& levelId) { Report("level_started", "level", &levelId); }
void PublisherServices::ReportTutorialStepStarted(int step) { Report("tutorial_step_started", "step", nullptr, &step); }
void PublisherServices::ReportTutorialStepCompleted() { Report("tutorial_step_completed"); }

void PublisherServices::SetReportFile(const std::string& path) {
  // OpenFile keeps a file that is already open, so without this reports would go on to the old
  // path.
  CloseFile();
  _path = path;
  _failureTold = false;
}

void PublisherServices::SetReadyDelay(double seconds) {
  if (!(seconds > 0)) {  // also NaN
    _delayLeft = 0;
    SetInitializedForTests(true);
    return;
  }
  _initialized = false;
  _delayLeft = seconds;
}

void PublisherServices::Advance(double seconds) {
  if (_initialized || !(seconds > 0)) return;
  _delayLeft -= seconds;
  // The tolerance absorbs rounding left by many small subtractions, which could cost one more
  // frame.
  if (_delayLeft <= 1e-9) SetInitializedForTests(true);
}

void PublisherServices::SetInitializedForTests(bool initialized) {
  bool raise = initialized && !_initialized;
  _initialized = initialized;
  // Raised after the flag is set, so a handler already sees the services as ready.
  if (raise) OnInitialized.Invoke();
}

void PublisherServices::Report(const char* name, const char* field, const std::string* text, const int* number) {
  World* world = World::CurrentOrNull();
  // Milliseconds are enough for a reader; whole fixed steps would print long fractions.
  const double time = world ? std::round(world->TimeSinceStart() * 1000.0) / 1000.0 : 0.0;
  std::string& line = _reports.Push();
  line += "{\"time\":";
  AppendNumber(line, time);
  line += ",\"name\":\"";
  AppendEscaped(line, name);
  line += '"';
  if (field && (text || number)) {
    line += ",\"";
    AppendEscaped(line, field);
    line += "\":";
    if (text) {
      line += '"';
      AppendEscaped(line, *text);
      line += '"';
    } else {
      AppendNumber(line, *number);
    }
  }
  line += '}';
  Append(line);
}

bool PublisherServices::OpenFile() {
  if (_file) return true;
  _file = std::fopen(_path.c_str(), "ab");
  if (!_file) return false;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(_path, ec);
  // Bytes from earlier runs count toward the limit.
  _fileBytes = ec ? 0 : size;
  return true;
}

void PublisherServices::CloseFile() {
  if (_file) std::fclose(_file);
  _file = nullptr;
  _fileBytes = 0;
}

void PublisherServices::Append(const std::string& line) {
  if (_path.empty()) return;
  // The 1 is the newline. An empty file is never rotated, so a line longer than the limit is still
  // written.
  if (OpenFile() && _fileBytes + line.size() + 1 > kMaxFileBytes && _fileBytes > 0) {
    namespace fs = std::filesystem;
    CloseFile();
    const fs::path path(_path);
    fs::path older = path;
    // The number goes before the extension: reports.jsonl becomes reports.1.jsonl.
    older.replace_extension();
    older += ".1";
    older += path.extension();
    std::error_code ec;
    fs::rename(path, older, ec);  // replaces an older one; on failure the file just grows on
    OpenFile();
  }
  bool written = false;
  if (_file) {
    written = std::fwrite(line.data(), 1, line.size(), _file) == line.size() && std::fputc('\n', _file) != EOF &&
              std::fflush(_file) == 0;
    if (written) _fileBytes += line.size() + 1;
    else CloseFile();  // opened again at the next report
  }
  if (!written && !_failureTold) {
    _failureTold = true;
    std::fprintf(stderr, "Analytics: cannot write %s; reports are kept in memory only\n", _path.c_str());
  }
}

}  // namespace Engine
