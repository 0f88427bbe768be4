/*
 * Owns the game objects and drives them through their life: build, awake, start, update, teardown.
 * Instantiate and DoLoadScene wrap construction in BeginBuild and EndBuild, and the outermost
 * EndBuild awakens what was queued. Step runs the frame in a fixed order: input, physics, starts,
 * updates, simulation, scheduler, tweens, late simulation, and at last the queued destruction and
 * a queued scene change. Destroy only marks and queues, so code running on the object can finish.
 * Step, Render and the destructor make this world the current one while they run.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/tasks/task.h"
#include "platform/tween/tween.h"

namespace Engine {
namespace {
World* g_current = nullptr;
}

World::World() : _scheduler(std::make_unique<Scheduler>()), _tweens(std::make_unique<TweenRunner>()) {
  _previous = g_current;
  g_current = this;
  _objects.reserve(1024);
  _startQueue.reserve(256);
  _sceneRoots.reserve(1024);  // items put down in the world become roots in play
}

World::~World() {
  World* saved = g_current;
  g_current = this;
  // Scene objects first (their OnDestroy may talk to modules), then persistent ones.
  while (!_sceneRoots.empty()) DestroyNow(_sceneRoots.back());
  while (!_persistentRoots.empty()) DestroyNow(_persistentRoots.back());
  _pendingComponentDestroy.clear();
  _objects.clear();
  _tweens.reset();
  _scheduler.reset();
  _modules.clear();
  // Goes back to the world before this one only if this was the current one; another current world
  // stays.
  g_current = saved == this ? _previous : saved;
}

World& World::Current() { return *g_current; }
World* World::CurrentOrNull() { return g_current; }

// --- objects -----------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
  GameObject* o = owned.get();
  // Kept equal to the object's place in _objects, so DestroyTree can remove it without a search.
  o->_ownerIndex = _objects.size();
  _objects.push_back(std::move(owned));
  if (parent) {
    GameObject* po = parent->GetGameObject();
    o->_scene = po->_scene;
    o->_transform.AttachToParent(parent);
    o->_activeInHierarchy = po->_activeInHierarchy;
  } else {
    o->_scene = _activeSceneHandle;
    AddRoot(o);
  }
  return o;
}

void World::AddRoot(GameObject* o) { RootsOf(o->_scene).push_back(o); }

void World::RemoveRoot(GameObject* o) {
  auto& roots = RootsOf(o->_scene);
  auto it = std::find(roots.begin(), roots.end(), o);
  if (it != roots.end()) roots.erase(it);
}

void World::DontDestroyOnLoad(GameObject* o) {
  GameObject* root = o->_transform.Root()->GetGameObject();
  if (root->_scene == kPersistentScene) return;
  // Must come before _scene changes, as RemoveRoot picks the list by the object's _scene.
  RemoveRoot(root);
  std::vector<Transform*> stack{&root->_transform};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->GetGameObject()->_scene = kPersistentScene;
    for (Transform* c : t->Children()) stack.push_back(c);
  }
  AddRoot(root);
}

void World::Destroy(GameObject* o) {
  if (!o || o->_destroyed) return;
  // References read as gone from now on; the objects go at the end of the frame.
  std::vector<Transform*> stack{&o->_transform};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject* g = t->GetGameObject();
    g->_destroyed = true;
    Object::MarkDead(g->Id());
    for (auto& c : g->_components) {
      c->_destroyed = true;
      Object::MarkDead(c->Id());
    }
    for (Transform* c : t->Children()) stack.push_back(c);
  }
  // Always deferred, also before the first frame: the caller (an Awake, say) may still be
  // running on the object.
  _pendingDestroy.emplace_back(o, o->Id());
}

void World::Destroy(Component* c) {
  if (!c || c->_destroyed) return;
  c->_destroyed = true;
  Object::MarkDead(c->Id());
  // The id goes with the pointer because the component may be freed with its object before the
  // flush; FlushDestroyed checks the id before it touches the pointer.
  _pendingComponentDestroy.emplace_back(c, c->Id());
}

void World::DestroyNow(GameObject* o) {
  // The whole tree is disabled first (parents before children), then destroyed.
  DisableTree(o);
  DestroyTree(o);
}

void World::DisableTree(GameObject* o) {
  o->_tearingDown = true;  // its hooks still find their siblings
  for (std::size_t i = 0; i < o->_components.size(); ++i) {
    Component* c = o->_components[i].get();
    c->_destroyed = true;
    if (c->_callbacksEnabled) c->DisableCallbacks();
  }
  auto& children = o->_transform.Children();
  for (std::size_t i = 0; i < children.size(); ++i) DisableTree(children[i]->GetGameObject());
}

void World::DestroyTree(GameObject* o) {
  for (std::size_t i = 0; i < o->_components.size(); ++i) {
    Component* c = o->_components[i].get();
    if (c->_awoken) c->OnDestroy();
    c->StopAllRoutines();
  }
  o->_destroyed = true;
  Object::MarkDead(o->Id());
  while (!o->_transform.Children().empty()) DestroyTree(o->_transform.Children().front()->GetGameObject());
  // Leaving the parent's list, or the root list, is what ends the loops that destroy children or
  // roots until none are left.
  if (o->_transform.Parent()) o->_transform.DetachFromParent();
  else RemoveRoot(o);
  // Swap-remove from the ownership list.
  std::size_t idx = o->_ownerIndex;
  std::unique_ptr<GameObject> owned = std::move(_objects[idx]);
  // With five objects and idx 1, the last moves from 4 to 1 and its _ownerIndex becomes 1. If the
  // object is itself the last, its slot is simply popped.
  if (idx + 1 != _objects.size()) {
    _objects[idx] = std::move(_objects.back());
    _objects[idx]->_ownerIndex = idx;
  }
  _objects.pop_back();
  // Freed last, once neither the hierarchy nor _objects refers to it.
  owned.reset();
}

void World::FlushDestroyed() {
  // The size is read again each turn and the entry is copied, because a hook may call Destroy and
  // grow the list; what it adds is handled in this same pass.
  for (std::size_t i = 0; i < _pendingComponentDestroy.size(); ++i) {
    Component* const c = _pendingComponentDestroy[i].first;  // a plain name: lambdas below capture it
    const ObjectId id = _pendingComponentDestroy[i].second;
    if (!Object::Exists(id)) continue;  // freed already, with its object
    GameObject* o = c->_gameObject;
    if (!o || o->_destroyed) continue;  // goes with its object
    if (c->_callbacksEnabled) c->DisableCallbacks();
    if (c->_awoken) c->OnDestroy();
    c->StopAllRoutines();
    auto& comps = o->_components;
    auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
  }
  _pendingComponentDestroy.clear();
  for (std::size_t i = 0; i < _pendingDestroy.size(); ++i) {
    // Skip objects already removed with a destroyed ancestor.
    if (!Object::Exists(_pendingDestroy[i].second)) continue;
    DestroyNow(_pendingDestroy[i].first);
  }
  _pendingDestroy.clear();
}

void World::EndBuild() {
  // Only the outermost build awakens: a nested one takes _buildDepth from 2 to 1 and returns, so
  // its components wait until the whole tree is built.
  if (--_buildDepth > 0) return;
  // An Awake may itself instantiate. That inner EndBuild runs through the whole list, with _awoken
  // guarding against a second Awake, and clears it, so this loop then ends.
  for (std::size_t i = 0; i < _pendingAwake.size(); ++i) {
    Component* c = _pendingAwake[i].Get();
    if (!c) continue;
    GameObject* o = c->_gameObject;
    if (!o->_activeInHierarchy) continue;  // awakes when first activated
    if (!c->_awoken) {
      c->_awoken = true;
      c->Awake();
    }
    // Checked afresh because Awake may have disabled or destroyed the component or deactivated its
    // object.
    if (c->_enabled && o->_activeInHierarchy && !c->_callbacksEnabled && !c->_destroyed) c->EnableCallbacks();
  }
  _pendingAwake.clear();
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab.build) return nullptr;
  BeginBuild();
  GameObject* o = prefab.build(parent);
  EndBuild();
  return o;
}

GameObject* World::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
  if (!prefab.build) return nullptr;
  BeginBuild();
  GameObject* o = prefab.build(parent);
  // Placed before EndBuild so that an Awake run there already sees the final world pose.
  if (o) o->GetTransform().SetPositionAndRotation(position, rotation);
  EndBuild();
  return o;
}

void World::CollectRoots(std::vector<GameObject*>& out) const {
  out.insert(out.end(), _persistentRoots.begin(), _persistentRoots.end());
  out.insert(out.end(), _sceneRoots.begin(), _sceneRoots.end());
}

namespace {
// Depth first, the object before its children; an inactive or destroyed object hides its whole
// subtree.
GameObject* FindIn(GameObject* o, std::string_view name) {
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return nullptr;
  if (o->Name() == name) return o;
  for (Transform* c : o->GetTransform().Children())
    if (GameObject* f = FindIn(c->GetGameObject(), name)) return f;
  return nullptr;
}
}  // namespace

GameObject* World::Find(std::string_view name) const {
  for (GameObject* r : _persistentRoots)
    if (GameObject* f = FindIn(r, name)) return f;
  for (GameObject* r : _sceneRoots)
    if (GameObject* f = FindIn(r, name)) return f;
  return nullptr;
}

// --- scenes ------------------------------------------------------------------------

void World::RegisterScene(const std::string& name, std::function<void()> builder) {
  _sceneBuilders[name] = std::move(builder);
}

void World::LoadScene(const std::string& name) {
  if (!HasScene(name)) return;
  // A single slot: a second request before the load happens replaces the first.
  _pendingScene = name;
  _hasPendingScene = true;
  // A load asked for while a scene is being built (from an Awake) waits until that build is
  // over: loading at once would destroy the objects the build is still awakening.
  if (!_inFrame && _frameCount == 0 && _buildDepth == 0 && !_loadingScene) DoLoadScene();
}

void World::DoLoadScene() {
  _hasPendingScene = false;
  // Moved to a local since teardown, modules or the builder may ask for another scene and write
  // _pendingScene.
  std::string name = std::move(_pendingScene);
  _pendingScene.clear();
  while (!_sceneRoots.empty()) DestroyNow(_sceneRoots.back());
  _activeScene = name;
  ++_activeSceneHandle;
  for (auto& m : _modules) m->OnSceneLoaded(name);
  auto it = _sceneBuilders.find(name);
  // Needed besides _buildDepth: the Awakes run inside EndBuild, when the depth is already back at
  // 0.
  _loadingScene = true;
  BeginBuild();
  it->second();
  EndBuild();
  _loadingScene = false;
  // Before the first frame a load asked for by the new scene happens at once, as any other.
  if (_hasPendingScene && !_inFrame && _frameCount == 0) DoLoadScene();
}

// --- frame -------------------------------------------------------------------------

void World::RunModules(FramePhase phase, float dt) {
  for (std::size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnFrame(phase, dt);
}

void World::RunStartPass() {
  // Entries added during a Start are reached in this same pass. A component that is gone or has
  // its callbacks off is dropped from the queue.
  for (std::size_t i = 0; i < _startQueue.size(); ++i) {
    Component* c = _startQueue[i].Get();
    if (c && !c->_started && c->_callbacksEnabled) {
      c->_started = true;
      c->Start();
    }
  }
  _startQueue.clear();
}

void World::UpdateTree(GameObject* o) {
  if (o->_destroyed || !o->_activeInHierarchy) return;
  if (o->_ownUpdaters) {
    auto& comps = o->_components;
    for (std::size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      // If an Update destroys this object, the rest of its components are marked _destroyed and
      // skipped here, while the memory lasts until the flush.
      if (!c->_wantsUpdate || !c->_started || !c->_callbacksEnabled || c->_destroyed) continue;
      c->Update();
      if (!c->_wantsUpdate) c->RecountForUpdate();  // the base Update: it has none of its own
    }
  }
  // Only subtrees that hold something to update are walked.
  auto& children = o->_transform.Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    GameObject* child = children[i]->GetGameObject();
    if (child->_treeUpdaters) UpdateTree(child);
  }
}

void World::Step(double dtSeconds) {
  const float dt = static_cast<float>(dtSeconds);
  World* saved = g_current;
  g_current = this;
  // While paused, the frame count, time, updates, queued destruction and scene loads all stand
  // still; only input runs, with a zero step.
  if (_paused) {
    RunModules(FramePhase::Input, 0.0f);
    g_current = saved;
    return;
  }
  _inFrame = true;
  ++_frameCount;
  _delta = dt;
  _time += dtSeconds;
  _scheduler->SetClock(_frameCount, _time);
  RunModules(FramePhase::Input, dt);
  RunModules(FramePhase::Physics, dt);
  RunStartPass();
  for (std::size_t i = 0; i < _persistentRoots.size(); ++i)
    if (_persistentRoots[i]->_treeUpdaters) UpdateTree(_persistentRoots[i]);
  for (std::size_t i = 0; i < _sceneRoots.size(); ++i)
    if (_sceneRoots[i]->_treeUpdaters) UpdateTree(_sceneRoots[i]);
  RunModules(FramePhase::Simulation, dt);
  _scheduler->RunPass(_frameCount, _time);
  _tweens->Update(dt);
  RunModules(FramePhase::LateSimulation, dt);
  FlushDestroyed();
  // _inFrame is still set here, so a load asked for by the new scene waits for the end of the next
  // unpaused step rather than nesting.
  if (_hasPendingScene) DoLoadScene();
  _inFrame = false;
  g_current = saved;
}

void World::Render() {
  World* saved = g_current;
  g_current = this;
  // _delta is that of the last unpaused step, so it keeps its value during a pause.
  RunModules(FramePhase::Render, _delta);
  g_current = saved;
}

}  // namespace Engine
