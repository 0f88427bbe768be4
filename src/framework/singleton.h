#pragma once
// A single, scene-change-surviving component of type T. The first instance claims the
// singleton and survives scene loads; a later instance destroys its own object at once.
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace GameFramework {

template <class T>
class Singleton : public Engine::Component {
 public:
  /// The stored instance; when none is stored, the loaded scenes are searched.
  static T* Instance() {
    if (!_instance) {
      if (auto* w = Engine::World::CurrentOrNull()) _instance = w->FindObjectOfType<T>(true);
    }
    return _instance.Get();
  }
  static void SetInstance(T* instance) { _instance = instance; }
  static bool IsDontDestroy() { return _isDontDestroy; }
  /// Forgets the claim (a new world in tests starts without one).
  static void ResetForTests() {
    _instance.Reset();
    _isDontDestroy = false;
  }

 protected:
  void Awake() override {
    if (_isDontDestroy && _instance) {
      Engine::GameObject::Destroy(GetGameObject());
      return;
    }
    _instance = static_cast<T*>(this);
    Engine::GameObject::DontDestroyOnLoad(GetGameObject());
    _isDontDestroy = true;
  }

 private:
  static inline Engine::ObjectRef<T> _instance;
  static inline bool _isDontDestroy = false;
};

}  // namespace GameFramework
