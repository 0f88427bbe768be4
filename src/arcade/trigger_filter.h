#pragma once
// Debounces a zone: the leave is reported only after the actor has been out for a time-out,
// so a step off and back on within it is no leave and no second enter.
#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/core/world.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {

template <class T>
class TriggerFilter {
 public:
  Engine::Signal<T*> FilteredEnter;
  Engine::Signal<T*> FilteredExit;

  void Initialize(Engine::Component* parent, float timeout) {
    _parent = parent;
    _timeout = timeout;
  }

  void Enter(T* data) {
    _inSensor = true;
    if (!_parent || _parent->IsRoutineRunning(_filterProc)) return;
    _filterProc = {};
    Engine::RoutineHandle h = _parent->StartRoutine(FilterProc(data));
    if (_parent->IsRoutineRunning(h)) _filterProc = h;
  }
  void Exit(T*) { _inSensor = false; }

  bool InSensor() const { return _inSensor; }
  bool IsRunning() const { return _parent && _parent->IsRoutineRunning(_filterProc); }

 private:
  Engine::Task FilterProc(T* data) {
    Engine::ObjectRef<T> actor(data);
    float exitTime = Engine::Time::SinceStart() + _timeout;
    FilteredEnter.Invoke(data);
    while (true) {
      const float now = Engine::Time::SinceStart();
      if (exitTime > now) {
        if (_inSensor) exitTime = now + _timeout;
        co_await Engine::NextFrame();
        continue;
      }
      _filterProc = {};
      if (actor) FilteredExit.Invoke(actor.Get());  // a destroyed actor has nobody to tell
      co_return;
    }
  }

  float _timeout = 0.2f;  ///< seconds out before the leave is reported
  Engine::Component* _parent = nullptr;
  bool _inSensor = false;
  Engine::RoutineHandle _filterProc;
};

}  // namespace IdleArcadeFramework
