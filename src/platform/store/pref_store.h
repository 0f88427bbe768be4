#pragma once
// The preference store: one SQLite file `prefs.sqlite` in the data folder holding string
// values by string key. A Set is an upsert inside an open transaction; Flush commits it.
// The journal is WAL, so a process killed at any moment loses at most what was set since
// the last flush and never leaves a damaged file behind.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class PrefStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  /// Opens (or creates) `<dataDir>/prefs.sqlite`. A file that is not a readable store is
  /// moved aside as `prefs.sqlite.damaged-<timestamp>` and a fresh one is created; one line
  /// on stderr says so. When even a fresh file cannot be made, the store keeps its values in
  /// memory for this run (IsPersistent() is false) and says so on stderr.
  explicit PrefStore(const std::string& dataDir);
  ~PrefStore();  ///< commits what was set and closes the file
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool HasKey(std::string_view key);
  std::optional<std::string> Get(std::string_view key);
  void Set(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Commits everything set since the last flush; the next Set opens the next transaction.
  void Flush();

  const std::string& Path() const { return _path; }
  bool IsPersistent() const;
  /// Where a damaged file was moved at open, or empty.
  const std::string& MovedAsidePath() const { return _movedAside; }

  // --- the process-wide store the game uses --------------------------------------
  /// Opens the shared store in `dataDir`, closing (and flushing) a previous one.
  static PrefStore& OpenShared(const std::string& dataDir);
  /// The shared store, or nullptr when none is open.
  static PrefStore* Shared();
  static void CloseShared();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  std::string _path;
  std::string _movedAside;
};

}  // namespace Engine
