#pragma once
// Behaviour attached to a game object. The engine calls the life-cycle hooks:
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes enabled and active
//   Start      once, before the first Update (in the frame's start pass)
//   Update     every frame while enabled and active
//   OnDisable  each time it stops being enabled and active (its routines stop)
//   OnDestroy  once, at the end of the frame in which it was destroyed
#include <cstdint>

#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* GetGameObject() const { return _gameObject; }
  Transform& GetTransform() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;

  // Convenience lookups on the owning object.
  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Frame routines: stop when this component is disabled or destroyed.
  /// Starts a routine; its first step runs inside this call. Started from Awake (or on a
  /// component of an object still being built), it is held and its first step runs right
  /// after OnEnable; it reads as running meanwhile, and is stopped if the component is
  /// destroyed first. On a disabled or inactive component it runs nothing and returns an
  /// empty handle.
  RoutineHandle StartRoutine(Task routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { _wantsUpdate = false; }  // not overridden: skip in later frames
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 public:
  // Physics contacts, called on components of both objects (see physics/).
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}

 private:
  friend class GameObject;
  friend class World;
  friend class Scheduler;
  void EnableCallbacks();
  void DisableCallbacks();
  bool AboutToBeEnabled() const;
  void RecountForUpdate();

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _callbacksEnabled = false;  ///< OnEnable was called without a matching OnDisable
  bool _destroyed = false;
  bool _wantsUpdate = true;
  bool _countedForUpdate = false;  ///< counted in its object's update counts (see World)
  /// The first of its running routines: the scheduler lists them through its own slots, so a
  /// component needs no room of its own to start one (0: none).
  std::uint32_t _firstRoutine = 0;
};

}  // namespace Engine
