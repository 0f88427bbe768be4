#pragma once
// Key-value access to the preference store for the parts that keep their own keys
// (balance fields, buy-button prices).
#include <cstddef>
#include <string>

namespace GameFramework {

/// The largest stored record the game reads (the records are a few hundred bytes to some tens
/// of kilobytes). A longer one is damage: it is kept aside under "<key>.unreadable" and the
/// record's defaults are used, so that it is not read and written back on every save.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;

class ISaveRestore {
 public:
  virtual ~ISaveRestore() = default;
  /// Stores the text under the key; it reaches the disk at the next SaveForce.
  virtual void Save(const std::string& key, const std::string& value) = 0;
  /// The stored text, or an empty string when the key is absent.
  virtual std::string Load(const std::string& key) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  /// Commits everything saved so far to permanent storage.
  virtual void SaveForce() = 0;
  /// Makes room for a text of `bytes` under the key, so that saving one up to that size later
  /// allocates nothing (a store that keeps no room of its own does nothing).
  virtual void Reserve(const std::string& key, std::size_t bytes) {}
};

/// Keeps a stored text that could not be used under "<key>.unreadable", so that damaged progress
/// is never simply overwritten and can still be looked at.
inline void KeepUnreadable(ISaveRestore* store, const std::string& key, const std::string& text) {
  if (store) store->Save(key + ".unreadable", text);
}

}  // namespace GameFramework
