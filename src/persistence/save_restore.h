#pragma once
// Key-value access to the preference store for the parts that keep their own keys
// (balance fields, buy-button prices).
#include <string>

namespace GameFramework {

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
};

}  // namespace GameFramework
