#pragma once
// An in-memory preference store for the stage tests.
#include <map>
#include <string>

#include "persistence/save_restore.h"

namespace StagesTest {

struct MemoryStore final : GameFramework::ISaveRestore {
  std::map<std::string, std::string> values;
  int flushes = 0;
  void Save(const std::string& k, const std::string& v) override { values[k] = v; }
  std::string Load(const std::string& k) override { return values.count(k) ? values[k] : std::string(); }
  bool HasKey(const std::string& k) override { return values.count(k) != 0; }
  void SaveForce() override { ++flushes; }
};

}  // namespace StagesTest
