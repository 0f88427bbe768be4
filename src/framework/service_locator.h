#pragma once
// Typed registry of shared services. The key is the type named at registration, not the
// object's dynamic type: an object registered as ISaveRestore is not found as SaveLoad.
#include <any>
#include <map>
#include <memory>
#include <typeindex>

namespace GameFramework {

class ServiceLocator {
 public:
  /// Stores `service` under key T, replacing (through UnRegister) what T held before.
  template <class T> void Register(T* service) {
    UnRegister<T>();
    _services.emplace(std::type_index(typeid(T)), Entry{service, &typeid(T)});
  }
  /// The object stored under T, or nullptr.
  template <class T> T* Resolve() const {
    auto it = _services.find(std::type_index(typeid(T)));
    if (it == _services.end() || *it->second.type != typeid(T)) return nullptr;
    return static_cast<T*>(it->second.object);
  }
  template <class T> void UnRegister() { _services.erase(std::type_index(typeid(T))); }
  template <class T> bool Has() const { return Resolve<T>() != nullptr; }
  std::size_t Count() const { return _services.size(); }

 private:
  struct Entry {
    void* object;
    const std::type_info* type;
  };
  std::map<std::type_index, Entry> _services;
};

}  // namespace GameFramework
