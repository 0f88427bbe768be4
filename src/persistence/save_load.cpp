#include "persistence/save_load.h"

#include "platform/store/pref_store.h"

namespace GameFramework {

SaveLoad::SaveLoad(Engine::PrefStore* store) : _store(store) {}

// Without an open store (a test that never opened one) saving is a quiet no-op.
Engine::PrefStore* SaveLoad::Store() const { return _store ? _store : Engine::PrefStore::Shared(); }

void SaveLoad::Save(const std::string& key, const std::string& value) {
  if (auto* s = Store()) s->Set(key, value);
}

std::string SaveLoad::Load(const std::string& key) {
  auto* s = Store();
  if (!s) return {};
  return s->Get(key).value_or(std::string());
}

bool SaveLoad::HasKey(const std::string& key) {
  auto* s = Store();
  return s && s->HasKey(key);
}

void SaveLoad::Reserve(const std::string& key, std::size_t bytes) {
  if (auto* s = Store()) s->Reserve(key, bytes);
}

void SaveLoad::SaveForce() {
  if (auto* s = Store()) s->Flush();
}

}  // namespace GameFramework
