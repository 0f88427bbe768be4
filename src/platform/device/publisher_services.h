#pragma once
// Stand-in for the publisher's services (analytics, consent): this build ships without them.
// The stand-in is ready at once, or after a delay of game time when asked (which exercises the
// boot's wait), and appends each analytics report as one JSON line to a report file, so that a
// designer can read what would have been reported:
//   {"time":12.5,"name":"level_started","level":"Bicycle Assembly Line"}
// "time" is the game time of the running world in seconds. The file is bounded: past
// kMaxFileBytes it becomes <name>.1.jsonl (replacing an older one) and a fresh file begins.
// A file that cannot be written costs one log line; the reports are then kept in memory only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/signal.h"
#include "platform/core/world.h"

namespace Engine {

/// The latest reports, oldest first, in a ring of strings made once: a report reuses the room
/// of the one it replaces, so reporting in play allocates nothing.
class ReportLog {
 public:
  explicit ReportLog(std::size_t capacity, std::size_t lineRoom);
  std::size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  const std::string& operator[](std::size_t i) const { return _slots[(_first + i) % _slots.size()]; }
  const std::string& front() const { return (*this)[0]; }
  const std::string& back() const { return (*this)[_count - 1]; }
  void clear() {
    _first = 0;
    _count = 0;
  }
  /// The newest entry's slot (the oldest one's once full), emptied.
  std::string& Push();

  class const_iterator {
   public:
    const_iterator(const ReportLog* log, std::size_t i) : _log(log), _i(i) {}
    const std::string& operator*() const { return (*_log)[_i]; }
    const std::string* operator->() const { return &(*_log)[_i]; }
    const_iterator& operator++() {
      ++_i;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return _i == o._i; }
    bool operator!=(const const_iterator& o) const { return _i != o._i; }

   private:
    const ReportLog* _log;
    std::size_t _i;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, _count}; }

 private:
  std::vector<std::string> _slots;
  std::size_t _first = 0, _count = 0;
};

class PublisherServices {
 public:
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;  ///< rotation threshold of the report file
  static constexpr std::size_t kKeep = 256;                       ///< reports kept in memory, newest last

  static PublisherServices& Instance();
  ~PublisherServices();

  // --- the operations the game uses ---------------------------------------------------
  bool IsInitialized() const { return _initialized; }
  /// Raised once when the services become ready (never again after that).
  Signal<> OnInitialized;
  void ReportMainMenuLoaded();
  void ReportLevelStarted(const std::string& levelId);
  void ReportTutorialStepStarted(int step);
  void ReportTutorialStepCompleted();

  // --- the stand-in's own controls ----------------------------------------------------
  /// Where reports are appended; empty = in memory only. A new file is told of a failure again.
  void SetReportFile(const std::string& path);
  const std::string& ReportFile() const { return _path; }
  /// Not ready now; ready (raising OnInitialized) once `seconds` of game time have passed
  /// through Advance. 0 = ready at once. [Limit: >= 0]
  void SetReadyDelay(double seconds);
  /// Counts game time toward the ready delay (the pump module calls it every frame).
  void Advance(double seconds);
  /// The JSON lines of the latest reports, oldest first.
  const ReportLog& Reports() const { return _reports; }
  void ClearReports() { _reports.clear(); }
  /// For tests of a start-up that has to wait: forget readiness, then become ready later.
  void SetInitializedForTests(bool initialized);

 private:
  void Report(const char* name, const char* field = nullptr, const std::string* text = nullptr,
              const int* number = nullptr);
  void Append(const std::string& line);
  bool OpenFile();
  void CloseFile();
  PublisherServices() = default;
  bool _initialized = true;
  double _delayLeft = 0;
  std::string _path;
  bool _failureTold = false;
  ReportLog _reports{kKeep, 160};
  // The report file stays open between reports (opened at the first one, closed when the file
  // changes or rotates), so that a report costs a write and no allocation.
  std::FILE* _file = nullptr;
  std::uintmax_t _fileBytes = 0;
};

/// Moves the stand-in's clock with the world's frames (game time): add it to a world whose
/// boot waits for a delayed stand-in.
class PublisherServicesPump final : public WorldModule {
 public:
  void OnFrame(FramePhase phase, float dt) override {
    if (phase == FramePhase::Input) PublisherServices::Instance().Advance(dt);
  }
};

}  // namespace Engine
