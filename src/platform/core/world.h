#pragma once
// The runtime: owns every game object, the scenes, the frame loop, frame time, the
// routine scheduler, the tween runner and the facility modules (physics, navigation, ...).
//
// Order of a frame (Step):
//   1. Input and Physics phases of the modules (physics step, trigger enter/leave)
//   2. Start of components that have not started yet
//   3. Update of every enabled component, in hierarchy order
//   4. Simulation phase (navigation agents)
//   5. routines and tasks whose wait is over, in the order they started waiting
//   6. tweens
//   7. LateSimulation phase (animators, particles)
//   8. end-of-frame destruction, then a requested scene load
//   9. Render phase (windowed only; the app calls Render())
//
// Rules the game relies on (docs/runtime.md lists them with their reasons):
//   - Step 3 costs nothing for objects whose components do not override Update: the pass
//     walks only subtrees that hold an enabled component with an Update of its own.
//   - A routine's first step runs inside StartRoutine; started from Awake (or on a component
//     of an object still being built) it is held and begins right after OnEnable.
//   - A routine is stopped when its component is disabled or destroyed, also from inside its
//     own first step.
//   - During a build (BeginBuild/EndBuild, prefabs, scene builders) Awake and OnEnable wait for
//     the end of the outermost build, for new components and for already-built objects that
//     the build activates (a pooled object taken, a re-parent under an active parent).
//   - OnDisable and OnDestroy of a destruction see the object's components as a deactivation
//     does: GetComponent finds the siblings, though their references already read as gone.
//   - A component destroyed from any hook is checked by id at the end of the frame: it may
//     have gone with its object meanwhile (a scene unload).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"

namespace Engine {

class Scheduler;
class TweenRunner;

enum class FramePhase { Input, Physics, Simulation, LateSimulation, Render };

/// A facility that lives beside the world (physics, navigation, rendering ...).
class WorldModule {
 public:
  virtual ~WorldModule() = default;
  virtual void OnFrame(FramePhase phase, float dt) {}
  /// Called after the objects of an unloaded scene are destroyed.
  virtual void OnSceneLoaded(const std::string& name) {}
};

/// A function that builds a fresh object tree; Instantiate calls it.
struct Prefab {
  std::string name;
  std::function<GameObject*(Transform* parent)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  // --- objects -------------------------------------------------------------
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(GameObject* object);
  GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  /// While building, Awake/OnEnable of new components wait until the outermost build ends,
  /// so that a component can find its siblings and children in Awake (scenes and prefabs).
  void BeginBuild() { ++_buildDepth; }
  void EndBuild();

  /// Root objects: persistent ones first, then those of the active scene.
  void CollectRoots(std::vector<GameObject*>& out) const;
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* r : _persistentRoots)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    for (GameObject* r : _sceneRoots)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (GameObject* r : _persistentRoots) r->GetComponentsInChildren<T>(out, includeInactive);
    for (GameObject* r : _sceneRoots) r->GetComponentsInChildren<T>(out, includeInactive);
  }
  GameObject* Find(std::string_view name) const;  ///< first active root or descendant with that name

  // --- scenes --------------------------------------------------------------
  void RegisterScene(const std::string& name, std::function<void()> builder);
  bool HasScene(const std::string& name) const { return _sceneBuilders.count(name) != 0; }
  /// Replaces the current scene at the end of the frame (or at once before the first frame).
  void LoadScene(const std::string& name);
  const std::string& ActiveSceneName() const { return _activeScene; }
  const std::string& PendingSceneLoad() const { return _pendingScene; }

  // --- frame ---------------------------------------------------------------
  void Step(double dt);  ///< double so that fixed steps of 1/60 s add up to whole seconds
  void Render();
  /// While paused (the app left the foreground) a Step runs only the Input phase, so the
  /// input facility still hears the return: no frame is counted and no game time passes.
  void SetPaused(bool paused) { _paused = paused; }
  bool Paused() const { return _paused; }
  float Delta() const { return _delta; }
  double TimeSinceStart() const { return _time; }
  long FrameCount() const { return _frameCount; }
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
  bool InFrame() const { return _inFrame; }

  Scheduler& Tasks() { return *_scheduler; }
  TweenRunner& Tweens() { return *_tweens; }

  // --- modules -------------------------------------------------------------
  template <class T> T& Module() {
    auto it = _moduleIndex.find(typeid(T));
    if (it != _moduleIndex.end()) return *static_cast<T*>(_modules[it->second].get());
    auto m = std::make_unique<T>();
    T* raw = m.get();
    _moduleIndex.emplace(typeid(T), _modules.size());
    _modules.push_back(std::move(m));
    return *raw;
  }
  template <class T> T* FindModule() const {
    auto it = _moduleIndex.find(typeid(T));
    return it == _moduleIndex.end() ? nullptr : static_cast<T*>(_modules[it->second].get());
  }

 private:
  friend class GameObject;
  friend class Component;
  std::vector<GameObject*>& RootsOf(int scene) { return scene == kPersistentScene ? _persistentRoots : _sceneRoots; }
  void AddRoot(GameObject* o);
  void RemoveRoot(GameObject* o);
  void QueueStart(Component* c) { _startQueue.push_back(c); }
  void RunStartPass();
  void UpdateTree(GameObject* o);
  void DestroyNow(GameObject* o);
  void DisableTree(GameObject* o);
  void DestroyTree(GameObject* o);
  void FlushDestroyed();
  void DoLoadScene();
  void RunModules(FramePhase phase, float dt);

  static constexpr int kPersistentScene = 1;
  std::vector<std::unique_ptr<GameObject>> _objects;  // ownership; hierarchy lives in Transform
  std::vector<GameObject*> _persistentRoots;
  std::vector<GameObject*> _sceneRoots;
  std::vector<ObjectRef<Component>> _startQueue;
  std::vector<std::pair<GameObject*, ObjectId>> _pendingDestroy;
  std::vector<ObjectRef<Component>> _pendingAwake;
  /// Checked by id: a component asked for from a teardown hook may be freed with its object
  /// (a scene unload) before the queue is read.
  std::vector<std::pair<Component*, ObjectId>> _pendingComponentDestroy;
  int _buildDepth = 0;
  int _activeSceneHandle = 2;
  std::string _activeScene;
  std::string _pendingScene;
  bool _hasPendingScene = false;
  bool _loadingScene = false;  ///< inside DoLoadScene: a nested load is deferred
  std::unordered_map<std::string, std::function<void()>> _sceneBuilders;

  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<TweenRunner> _tweens;
  std::vector<std::unique_ptr<WorldModule>> _modules;
  std::unordered_map<std::type_index, std::size_t> _moduleIndex;

  float _delta = 0;
  double _time = 0;
  long _frameCount = 0;
  int _targetFrameRate = 60;
  bool _inFrame = false;
  bool _paused = false;
  World* _previous = nullptr;
};

/// Frame time of the current world.
struct Time {
  static float Delta() { return World::Current().Delta(); }
  static float SinceStart() { return static_cast<float>(World::Current().TimeSinceStart()); }
  static double SinceStartPrecise() { return World::Current().TimeSinceStart(); }
  static long FrameCount() { return World::Current().FrameCount(); }
  static int TargetFrameRate() { return World::Current().TargetFrameRate(); }
  static void SetTargetFrameRate(int fps) { World::Current().SetTargetFrameRate(fps); }
};

inline GameObject* Instantiate(const Prefab& p, Transform* parent = nullptr) {
  return World::Current().Instantiate(p, parent);
}
inline GameObject* Instantiate(const Prefab& p, const glm::vec3& pos, const glm::quat& rot,
                               Transform* parent = nullptr) {
  return World::Current().Instantiate(p, pos, rot, parent);
}

/// A build of the current world for the scope's life: components made inside wake together
/// when it ends, seeing their designer fields and their siblings (station and prefab builders).
struct BuildScope {
  BuildScope() { World::Current().BeginBuild(); }
  ~BuildScope() { World::Current().EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace Engine
