/*
 * Keeps the life-cycle hooks of components in step with the active state of the hierarchy.
 * Attaching a component, switching an object on or off and changing its parent can each change
 * what is active, and the last two go through UpdateActiveInHierarchy, which runs the hooks on the
 * object and then on its children. While the world is inside a build, newly active components are
 * queued there instead of being woken. Hooks may re-enter this code, so flags are set before a
 * hook runs and tested again after it.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/world.h"

namespace Engine {

GameObject::GameObject(std::string name, World* world) : _name(std::move(name)), _world(world) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Current().CreateObject(std::move(name), parent);
}
GameObject* CreateChild(Transform* parent, std::string name, glm::vec3 localPosition) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  go->GetTransform().SetLocalPosition(localPosition);
  return go;
}
void GameObject::Destroy(GameObject* object) {
  if (object) World::Current().Destroy(object);
}
void GameObject::Destroy(Component* component) {
  if (component) World::Current().Destroy(component);
}
void GameObject::DontDestroyOnLoad(GameObject* object) {
  if (object) World::Current().DontDestroyOnLoad(object);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->_gameObject = this;
  _components.push_back(std::move(c));
  // A component added to a destroyed object is owned by it but gets no Awake here.
  if (_destroyed) return;
  if (_world->_buildDepth > 0) {
    _world->_pendingAwake.push_back(raw);
    return;
  }
  if (!_activeInHierarchy) return;  // Awake waits until the object is first active
  // Set before the call, so an Awake that switches its object off and on again does not run a
  // second time.
  raw->_awoken = true;
  raw->Awake();
  // Awake may have disabled or destroyed the component, or deactivated the object. It may also
  // have enabled the callbacks already through a nested activation, and OnEnable must not run
  // twice.
  if (raw->_enabled && _activeInHierarchy && !raw->_destroyed && !raw->_callbacksEnabled) raw->EnableCallbacks();
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  Transform* p = _transform.Parent();
  // A root counts as having an active parent.
  UpdateActiveInHierarchy(p ? p->GetGameObject()->_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && _activeSelf;
  // An unchanged result ends the walk: below a child that is switched off itself, nothing can
  // change.
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  // Parents before children, components in order, both ways.
  if (now) ActivateComponents();
  else DeactivateComponents();
  auto& children = _transform.Children();
  // Indexed, with the size read again each step, because hooks may add children. The current flag
  // is passed down rather than `now`, as a hook may have flipped it.
  for (std::size_t i = 0; i < children.size(); ++i)
    children[i]->GetGameObject()->UpdateActiveInHierarchy(_activeInHierarchy);
}

void GameObject::ActivateComponents() {
  if (_destroyed) return;
  if (_world->_buildDepth > 0) {
    // Inside a build, Awake and OnEnable wait for its end, also for an object built earlier
    // (a pooled one taken, or one moved under an active parent, by a builder).
    for (auto& c : _components)
      if (!c->_destroyed) _world->_pendingAwake.push_back(c.get());
    return;
  }
  // A hook may add components and reallocate the list, which would break an iterator; the
  // component itself stays put behind its unique_ptr.
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (c->_destroyed) continue;
    if (!c->_awoken) {
      c->_awoken = true;
      c->Awake();
    }
    if (!_activeInHierarchy) return;  // Awake turned us off again
    if (c->_enabled && !c->_callbacksEnabled && !c->_destroyed) c->EnableCallbacks();
  }
}

void GameObject::DeactivateComponents() {
  for (std::size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    // Only components that were told OnEnable are told OnDisable, which keeps the two paired.
    if (c->_callbacksEnabled) c->DisableCallbacks();
  }
}

void GameObject::OnParentChanged(bool wasRoot) {
  Transform* p = _transform.Parent();
  if (wasRoot && p) _world->RemoveRoot(this);
  // The transform already holds its new parent here. An object detached to the root keeps the
  // scene it was in.
  int scene = p ? p->GetGameObject()->_scene : _scene;
  if (!p && !wasRoot) _world->AddRoot(this);
  if (scene != _scene) {
    // The subtree moves into its new parent's scene.
    std::vector<Transform*> stack{&_transform};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->GetGameObject()->_scene = scene;
      for (Transform* c : t->Children()) stack.push_back(c);
    }
  }
  UpdateActiveInHierarchy(p ? p->GetGameObject()->_activeInHierarchy : true);
}

int GameObject::RootIndex() const {
  auto& roots = _world->RootsOf(_scene);
  auto it = std::find(roots.begin(), roots.end(), this);
  // An object missing from the root list also reads as 0.
  return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void GameObject::SetRootIndex(int index) {
  auto& roots = _world->RootsOf(_scene);
  auto it = std::find(roots.begin(), roots.end(), this);
  if (it == roots.end()) return;
  roots.erase(it);
  // Clamped after the removal, so the index counts positions among the other roots: with four
  // roots, 9 becomes 3, the last place.
  index = std::clamp(index, 0, static_cast<int>(roots.size()));
  roots.insert(roots.begin() + index, this);
}

}  // namespace Engine
