#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace Engine {

Component::~Component() {
  if (!_routines.empty())
    if (World* w = World::CurrentOrNull())
      for (RoutineHandle h : _routines) w->Tasks().Stop(h);
}

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroyed && _gameObject && _gameObject->ActiveInHierarchy() && _callbacksEnabled;
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  if (_destroyed || !_gameObject || !_gameObject->ActiveInHierarchy() || !_awoken) return;
  if (enabled && !_callbacksEnabled) EnableCallbacks();
  else if (!enabled && _callbacksEnabled) DisableCallbacks();
}

void Component::RecountForUpdate() {
  // Takes part in the update pass while enabled and until it turns out not to override Update.
  const bool counted = _wantsUpdate && _callbacksEnabled && _gameObject;
  if (counted == _countedForUpdate) return;
  _countedForUpdate = counted;
  const int delta = counted ? 1 : -1;
  _gameObject->_ownUpdaters += delta;
  for (Transform* t = &_gameObject->GetTransform(); t; t = t->Parent()) t->GetGameObject()->_treeUpdaters += delta;
}

void Component::EnableCallbacks() {
  _callbacksEnabled = true;
  RecountForUpdate();
  OnEnable();
  if (!_started && _gameObject) _gameObject->_world->QueueStart(this);
  if (!_heldRoutines.empty()) BeginHeldRoutines();
}

void Component::DisableCallbacks() {
  _callbacksEnabled = false;
  RecountForUpdate();
  OnDisable();
  StopAllRoutines();
}

bool Component::AboutToBeEnabled() const {
  // Between Awake and OnEnable (or waiting for the end of a build): enabled, active, not yet
  // told. A plain disabled or inactive component is not.
  return _enabled && !_destroyed && !_callbacksEnabled && _gameObject && _gameObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Task routine) {
  const bool hold = AboutToBeEnabled();
  if (!hold && !IsActiveAndEnabled()) return {};  // an inactive component runs nothing
  Scheduler& s = _gameObject->_world->Tasks();
  std::erase_if(_routines, [&](RoutineHandle h) { return !s.IsRunning(h); });
  // Listed before its first step, so that a step that disables this component stops it.
  RoutineHandle h = s.Create(std::move(routine), this, {});
  if (!h) return h;
  _routines.push_back(h);
  if (hold) {
    _heldRoutines.push_back(h);  // begins right after OnEnable
    return h;
  }
  s.Begin(h);
  return h;
}

void Component::BeginHeldRoutines() {
  Scheduler& s = _gameObject->_world->Tasks();
  // A step may disable this component (stopping the rest) or start more; take the list first.
  std::vector<RoutineHandle> held;
  held.swap(_heldRoutines);
  for (RoutineHandle h : held)
    if (IsActiveAndEnabled()) s.Begin(h);
    else s.Stop(h);
}

void Component::StopRoutine(RoutineHandle handle) {
  auto it = std::find(_routines.begin(), _routines.end(), handle);
  if (it == _routines.end()) return;
  _routines.erase(it);
  _gameObject->_world->Tasks().Stop(handle);
}

void Component::StopAllRoutines() {
  if (_routines.empty()) return;
  Scheduler& s = _gameObject->_world->Tasks();
  _heldRoutines.clear();
  // Stopping may run destructors that start or stop routines; work on the list we had.
  while (!_routines.empty()) {
    RoutineHandle h = _routines.back();
    _routines.pop_back();
    s.Stop(h);
  }
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return _gameObject && _gameObject->_world->Tasks().IsRunning(handle);
}

}  // namespace Engine
