#pragma once
// ISaveRestore over the engine's preference store.
#include "persistence/save_restore.h"

namespace Engine {
class PrefStore;
}

namespace GameFramework {

class SaveLoad final : public ISaveRestore {
 public:
  /// Works on `store`, or on the shared store of the process when none is given.
  explicit SaveLoad(Engine::PrefStore* store = nullptr);
  void Save(const std::string& key, const std::string& value) override;
  std::string Load(const std::string& key) override;
  bool HasKey(const std::string& key) override;
  void SaveForce() override;
  void Reserve(const std::string& key, std::size_t bytes) override;

 private:
  Engine::PrefStore* Store() const;
  Engine::PrefStore* _store;
};

}  // namespace GameFramework
