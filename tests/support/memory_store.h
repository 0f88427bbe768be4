#pragma once
// A preference store in memory for the tests: what is saved is there to load at once, and the
// saves and flushes are counted.
#include <map>
#include <string>

#include "persistence/save_restore.h"

namespace TestSupport {

struct MemoryStore final : GameFramework::ISaveRestore {
  std::map<std::string, std::string> values;
  int saves = 0;    ///< Save calls
  int flushes = 0;  ///< SaveForce calls
  void Save(const std::string& k, const std::string& v) override {
    values[k] = v;
    ++saves;
  }
  std::string Load(const std::string& k) override { return values.count(k) ? values[k] : std::string(); }
  bool HasKey(const std::string& k) override { return values.count(k) != 0; }
  void SaveForce() override { ++flushes; }
};

}  // namespace TestSupport
