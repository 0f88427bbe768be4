#pragma once
// Recycling of scene objects: idle copies of one template are inactive and parked under a
// holder object; taking reuses the copy idle longest, returning parks it again.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace GameFramework {

template <class T> class SimplePool;

/// Interface of a pooled component.
template <class T>
class IPoolHandle {
 public:
  virtual ~IPoolHandle() = default;
  virtual SimplePool<T>* Pool() const = 0;
  virtual void SetPool(SimplePool<T>* pool) = 0;
  /// Hook for preparing an object on reuse (the pool itself does not call it).
  virtual void TakeItemInitialize() = 0;
  /// Called by the pool whenever the object is returned.
  virtual void ReturnItemDeactivation() = 0;
};

/// Base of components that know their pool.
template <class T>
class PooledItem : public Engine::Component, public IPoolHandle<T> {
 public:
  SimplePool<T>* Pool() const override { return _pool; }
  void SetPool(SimplePool<T>* pool) override { _pool = pool; }
  void TakeItemInitialize() override {}
  void ReturnItemDeactivation() override {}

  /// Back to its pool; an object made outside any pool is deactivated in the same way.
  void ReturnToPool() {
    if (_pool) {
      _pool->ReturnObject(static_cast<T*>(this));
      return;
    }
    this->ReturnItemDeactivation();
    this->GetGameObject()->SetActive(false);
  }

 private:
  SimplePool<T>* _pool = nullptr;
};

/// Objects that send themselves back to their own pool.
class IPooledObject {
 public:
  virtual ~IPooledObject() = default;
  virtual void BackToPool() = 0;
};

template <class T>
class SimplePool {
 public:
  SimplePool() = default;
  SimplePool(Engine::Prefab templ, int size, Engine::Transform* parent)
      : _template(std::move(templ)), _size(size), _parent(parent) {}

  Engine::Prefab _template;              ///< what is copied (designer data)
  int _size = 0;                         ///< copies made by Initialize() (designer data)
  Engine::Transform* _parent = nullptr;  ///< holder of idle copies (designer data)

  /// Makes `_size` copies; all end up idle.
  void Initialize() {
    _made = true;
    for (int i = 0; i < _size; ++i) Spawn(_template);
  }
  /// Initialize, unless the copies were made already (by Initialize or PrewarmOnce).
  void InitializeOnce() {
    if (!_made) Initialize();
  }
  /// Wakes the pool's copies once, before play: the copies Initialize made during the scene
  /// build are woken (WakeIdle), or, when none were made yet, they are made awake (Prewarm).
  /// Later calls do nothing.
  void PrewarmOnce() {
    if (_woken) return;
    _woken = true;
    if (_made) {
      WakeIdle();
      return;
    }
    _made = true;
    Prewarm();
  }

  /// The copy idle longest (made on demand when none is idle), activated after `itemInitialize`.
  template <class F>
  T* TakeObject(F&& itemInitialize) {
    if (IdleCount() == 0) Spawn(_template);
    if (IdleCount() == 0) return nullptr;  // the template makes no T
    T* item = _idle[_head++];
    if (_head == _idle.size()) {  // emptied: start again at the front, keeping the room
      _idle.clear();
      _head = 0;
    }
    itemInitialize(item);  // still inactive here
    item->GetGameObject()->SetActive(true);
    return item;
  }
  T* TakeObject() {
    return TakeObject([](T*) {});
  }

  /// Parks the item under `_parent`, calls its ReturnItemDeactivation, deactivates it and
  /// appends it to the idle list (once).
  void ReturnObject(T* item) {
    if (!item) return;
    Engine::GameObject* go = item->GetGameObject();
    if (_parent) go->GetTransform().SetParent(_parent, true);
    if (auto* h = dynamic_cast<IPoolHandle<T>*>(item)) h->ReturnItemDeactivation();
    go->SetActive(false);
    std::span<T* const> idle = Idle();
    if (std::find(idle.begin(), idle.end(), item) != idle.end()) return;
    if (_head > 0 && _idle.size() == _idle.capacity()) {  // reuse the taken front before growing
      _idle.erase(_idle.begin(), _idle.begin() + static_cast<std::ptrdiff_t>(_head));
      _head = 0;
    }
    _idle.push_back(item);
  }

  /// Makes the `_size` copies that are not made yet, each woken once first: made active at
  /// the scene root, so that its components awake and take what they need from the engine
  /// (collision slots, routine lists), then parked idle. Taking such a copy in play then
  /// allocates nothing. Call it outside a scene build (a build defers the waking).
  void Prewarm() {
    while (_index < _size)
      if (!Adopt(Engine::Instantiate(_template, nullptr))) break;
  }

  /// Wakes the idle copies once, as Prewarm wakes new ones: copies made by Initialize inside a
  /// scene build sit under the hidden holder with their components never awoken, and would
  /// take what they need from the engine (allocating) when first taken in play.
  void WakeIdle() {
    std::vector<T*> idle(Idle().begin(), Idle().end());
    _idle.clear();
    _head = 0;
    for (T* item : idle) {
      Engine::GameObject* go = item->GetGameObject();
      go->GetTransform().SetParent(nullptr, true);
      go->SetActive(true);
      ReturnObject(item);
    }
  }

  /// Makes a copy named "<name>__<counter>", owned by this pool and idle.
  T* Spawn(const Engine::Prefab& templ) { return Adopt(Engine::Instantiate(templ, _parent)); }

  /// Idle copies, idle longest first.
  std::span<T* const> Idle() const { return {_idle.data() + _head, _idle.size() - _head}; }
  std::size_t IdleCount() const { return _idle.size() - _head; }
  int MadeCount() const { return _index; }

 private:
  T* Adopt(Engine::GameObject* go) {
    if (!go) return nullptr;
    T* item = go->GetComponent<T>();
    go->SetName(go->Name() + "__" + std::to_string(_index));
    ++_index;
    if (!item) return nullptr;
    if (auto* h = dynamic_cast<IPoolHandle<T>*>(item)) h->SetPool(this);
    ReturnObject(item);
    return item;
  }

  // A first-in first-out list over one vector: taking moves `_head`, returning appends, so a
  // pool that has reached its working size never allocates again (a deque would, per block).
  std::vector<T*> _idle;
  std::size_t _head = 0;
  int _index = 0;
  bool _made = false;   ///< Initialize or PrewarmOnce has made the copies
  bool _woken = false;  ///< PrewarmOnce has run
};

}  // namespace GameFramework
