#include "platform/device/publisher_services.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace Engine {

PublisherServices& PublisherServices::Instance() {
  static PublisherServices services;
  return services;
}

void PublisherServices::ReportMainMenuLoaded() { Report("main_menu_loaded"); }
void PublisherServices::ReportLevelStarted(const std::string& levelId) { Report("level_started", "level", &levelId); }
void PublisherServices::ReportTutorialStepStarted(int step) { Report("tutorial_step_started", "step", nullptr, &step); }
void PublisherServices::ReportTutorialStepCompleted() { Report("tutorial_step_completed"); }

void PublisherServices::SetReportFile(const std::string& path) {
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
  if (_delayLeft <= 1e-9) SetInitializedForTests(true);
}

void PublisherServices::SetInitializedForTests(bool initialized) {
  bool raise = initialized && !_initialized;
  _initialized = initialized;
  if (raise) OnInitialized.Invoke();
}

void PublisherServices::Report(const char* name, const char* field, const std::string* text, const int* number) {
  nlohmann::ordered_json j;
  World* world = World::CurrentOrNull();
  // Milliseconds are enough for a reader; whole fixed steps would print long fractions.
  j["time"] = world ? std::round(world->TimeSinceStart() * 1000.0) / 1000.0 : 0.0;
  j["name"] = name;
  if (field && text) j[field] = *text;
  if (field && number) j[field] = *number;
  std::string line = j.dump();
  if (_reports.size() >= kKeep) _reports.pop_front();
  _reports.push_back(line);
  Append(line);
}

void PublisherServices::Append(const std::string& line) {
  if (_path.empty()) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(_path);
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size + line.size() + 1 > kMaxFileBytes) {
    fs::path older = path;
    older.replace_extension();
    older += ".1";
    older += path.extension();
    fs::rename(path, older, ec);  // replaces an older one; on failure the file just grows on
  }
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (out) out << line << '\n';
  if (out) out.flush();
  if (!out && !_failureTold) {
    _failureTold = true;
    std::fprintf(stderr, "Analytics: cannot write %s; reports are kept in memory only\n", _path.c_str());
  }
}

}  // namespace Engine
