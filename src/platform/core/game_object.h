#pragma once
// A named node of the scene: an active flag, a Transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace Engine {

class World;

class GameObject final : public Object {
 public:
  /// Creates an object in the active scene (or under `parent`, keeping local pose zero).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  /// Destroys an object and its children at the end of the frame; references read as gone at once.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  /// Keeps a root object (and its children) alive when another scene is loaded.
  static void DontDestroyOnLoad(GameObject* object);

  ~GameObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  bool IsDestroyed() const { return _destroyed; }

  int Layer() const { return _layer; }  ///< collision layer, 0..31
  void SetLayer(int layer) { _layer = layer; }
  int SceneHandle() const { return _scene; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }

  /// First component (in component order) that is a T: class or interface. Destroyed
  /// components are not found, except by the teardown hooks (OnDisable, OnDestroy) of the
  /// object's own destruction, which see their siblings as in a deactivation.
  template <class T> T* GetComponent() const {
    for (auto& c : _components)
      if (!c->_destroyed || _tearingDown)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (!c->_destroyed || _tearingDown)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  /// On this object or its descendants, depth first in child order.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : _transform.Children())
      if (T* t = c->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents<T>(out);
    for (Transform* c : _transform.Children())
      c->GetGameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  /// On this object or its ancestors.
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent())
      if (T* c = t->GetGameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

 private:
  friend class Transform;
  friend class World;
  friend class Component;
  GameObject(std::string name, World* world);

  void AttachComponent(std::unique_ptr<Component> c);
  void OnParentChanged(bool wasRoot);
  int RootIndex() const;
  void SetRootIndex(int index);
  void UpdateActiveInHierarchy(bool parentActive);
  void ActivateComponents();
  void DeactivateComponents();

  std::string _name;
  World* _world;
  Transform _transform{this};
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyed = false;
  bool _tearingDown = false;  ///< its destruction is running the teardown hooks
  // Components that take part in the update pass (enabled, overriding Update): on this object,
  // and on it and its descendants. The pass skips a subtree whose count is zero, so inert
  // objects cost nothing per frame while the order stays the hierarchy's.
  int _ownUpdaters = 0;
  int _treeUpdaters = 0;
  int _layer = 0;
  int _scene = 0;
  std::size_t _ownerIndex = 0;  ///< index in the world's ownership list
};

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }

/// Creates `name` under `parent` at `localPosition`: the first step of most scene builders.
GameObject* CreateChild(Transform* parent, std::string name, glm::vec3 localPosition);

}  // namespace Engine
