#pragma once
// One slot of a placement grid: a fixed world position and the item lying there, if any.
#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace IdleArcadeFramework {

template <class T>
class ItemPlace {
 public:
  /// Raised with the slot itself when an item is taken out of it (not when it is filled).
  Engine::Signal<ItemPlace*> OnItemClear;

  T* Item() const { return _item.Get(); }
  /// Writing none over an item raises OnItemClear first; every other write raises nothing.
  void SetItem(T* item) {
    if (!item && _item.Get()) OnItemClear.Invoke(this);
    _item = item;
  }
  bool IsEmpty() const { return _item.Get() == nullptr; }

  const glm::vec3& Position() const { return _position; }
  void SetPosition(const glm::vec3& p) { _position = p; }

 private:
  glm::vec3 _position{0.0f};
  Engine::ObjectRef<T> _item;  ///< pooled items are never destroyed in play; a scene unload may
};

}  // namespace IdleArcadeFramework
