#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace Engine {

Component::~Component() {
  if (_firstRoutine)
    if (World* w = World::CurrentOrNull()) w->Tasks().ReleaseOwner(this);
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
  if (_firstRoutine && _gameObject) _gameObject->_world->Tasks().BeginHeld(this);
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
  // Listed on this component before its first step, so that a step that disables this
  // component stops it; a held one begins right after OnEnable.
  RoutineHandle h = s.Create(std::move(routine), this, {}, hold);
  if (h && !hold) s.Begin(h);
  return h;
}

void Component::StopRoutine(RoutineHandle handle) {
  if (!_gameObject) return;
  Scheduler& s = _gameObject->_world->Tasks();
  if (s.OwnerOf(handle) == this) s.Stop(handle);  // only a routine of this component
}

void Component::StopAllRoutines() {
  if (_firstRoutine && _gameObject) _gameObject->_world->Tasks().StopOwned(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return _gameObject && _gameObject->_world->Tasks().IsRunning(handle);
}

}  // namespace Engine
