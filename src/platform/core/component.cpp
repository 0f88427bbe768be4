#include "platform/core/component.h"

#include <algorithm>

#include "platform/core/game_object.h"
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

void Component::EnableCallbacks() {
  _callbacksEnabled = true;
  OnEnable();
  if (!_started && _gameObject) _gameObject->_world->QueueStart(this);
}

void Component::DisableCallbacks() {
  _callbacksEnabled = false;
  OnDisable();
  StopAllRoutines();
}

RoutineHandle Component::StartRoutine(Task routine) {
  if (!IsActiveAndEnabled()) return {};  // an inactive component runs nothing
  Scheduler& s = _gameObject->_world->Tasks();
  std::erase_if(_routines, [&](RoutineHandle h) { return !s.IsRunning(h); });
  RoutineHandle h = s.Start(std::move(routine), this, {});
  if (s.IsRunning(h)) _routines.push_back(h);
  return h;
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
