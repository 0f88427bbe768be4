#pragma once
// The actor-side touch of a button: wait until the actor stands still, hold for an activation
// delay (with a progress value for a fill ring), stay active until the actor walks away, then
// pause; an actor still on the button after the pause starts a new touch when it stops again.
// A button hidden meanwhile (a paid buy button hides under the worker, telling nobody) ends
// the touch after the pause instead, so the next button's Enter is heard.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "framework/velocity_sensor.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "platform/core/world.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {

/// Owner of a touch filter.
class ITouchSensorModel {
 public:
  virtual ~ITouchSensorModel() = default;
  virtual Engine::Component* Host() = 0;  ///< runs the filter's routines
  virtual GameFramework::IVelocitySensor* VelocitySensor() const = 0;
  virtual float ActivationTimeout() const = 0;  ///< seconds
  virtual float RestartTimeout() const = 0;     ///< seconds
};

template <class T>
class TouchSensorFilter {
 public:
  enum class States : std::int32_t { ReadyToStart = 0, WaitStop = 1, WaitActionDelay = 2, WaitToMove = 3 };

  Engine::Signal<T*> OnEnter;
  Engine::Signal<T*> OnExit;
  Engine::Signal<T*, float> OnActionDelayProgressUpdate;
  Engine::Signal<T*> OnEnterAfterDelay;

  explicit TouchSensorFilter(ITouchSensorModel* model)
      : _velocitySensor(model ? model->VelocitySensor() : nullptr),
        _actionTimeout(model ? model->ActivationTimeout() : 0.0f),
        _timeOut(model ? model->RestartTimeout() : 0.0f),
        _host(model ? model->Host() : nullptr) {}

  void Enter(T* data) {
    if (_state != States::ReadyToStart || !_host) return;
    _data = data;
    if constexpr (std::is_base_of_v<Engine::Component, T>) _shown = data;
    _filterTask = {};
    Engine::RoutineHandle h = _host->StartRoutine(FilterTask());
    if (_host->IsRoutineRunning(h)) _filterTask = h;
  }
  void Exit(T*) {
    StopTask();
    OnExit.Invoke(_data);
    _state = States::ReadyToStart;
  }
  void EnterForce(T* data) {
    if (_host && _host->IsRoutineRunning(_filterTask)) {
      StopTask();
      _state = States::ReadyToStart;
    }
    Enter(data);
  }

  States State() const { return _state; }
  T* Data() const { return _data; }
  bool IsRunning() const { return _host && _host->IsRoutineRunning(_filterTask); }
  float MoveStartTimeout() const { return _moveStartTimeout; }

 private:
  float Speed() const { return _velocitySensor ? _velocitySensor->Speed() : 0.0f; }
  /// Whether the touched button still shows (a button that is no component always does).
  bool DataShown() const {
    if constexpr (std::is_base_of_v<Engine::Component, T>) {
      const Engine::Component* c = _shown.Get();
      return c && c->IsActiveAndEnabled();
    } else {
      return true;
    }
  }
  static float Now() { return Engine::Time::SinceStart(); }

  void StopTask() {
    if (_host && _filterTask) _host->StopRoutine(_filterTask);
    _filterTask = {};
  }

  Engine::Task FilterTask() {
    while (true) {
      if (_state != States::WaitToMove) {
        _state = States::WaitStop;
        while (!(Speed() <= 0.0f)) co_await Engine::NextFrame();
        OnEnter.Invoke(_data);
        _state = States::WaitActionDelay;
        // Activation delay: success raises OnEnterAfterDelay; moving ends it with progress 0.
        const float deadline = Now() + _actionTimeout;
        while (true) {
          if (Now() > deadline) {
            OnEnterAfterDelay.Invoke(_data);
            _state = States::WaitToMove;
            break;
          }
          if (Speed() <= 0.0f) {
            const float p = _actionTimeout > 0.0f ? 1.0f - (deadline - Now()) / _actionTimeout : 1.0f;
            OnActionDelayProgressUpdate.Invoke(_data, std::clamp(p, 0.0f, 1.0f));
            co_await Engine::NextFrame();
          } else {
            OnActionDelayProgressUpdate.Invoke(_data, 0.0f);
            break;
          }
        }
      } else {
        float start = 0.0f;
        bool started = false;
        while (true) {
          if (Speed() > 0.0f) {
            if (!started) {
              start = Now();
              started = true;
            } else if (Now() - start >= _moveStartTimeout) {
              break;
            }
          } else {
            started = false;
          }
          co_await Engine::NextFrame();
        }
        OnExit.Invoke(_data);
        co_await Engine::WaitSeconds(_timeOut);
        if (!DataShown()) {  // nothing left to stand on: wait for the next Enter
          _state = States::ReadyToStart;
          _filterTask = {};
          co_return;
        }
        // Still on the button: leaving it calls Exit, which ends this routine. A worker who
        // shuffled on a pad and stopped again expects it to work, so the touch starts over
        // (waiting for the stop) instead of waiting for an Enter that only a new entry gives.
        _state = States::WaitStop;
      }
    }
  }

  GameFramework::IVelocitySensor* _velocitySensor;
  float _actionTimeout;
  float _timeOut;
  Engine::Component* _host;
  float _moveStartTimeout = 0.3f;  ///< seconds of continuous movement that end a touch
  T* _data = nullptr;
  Engine::ObjectRef<Engine::Component> _shown;  ///< _data, when it is a component
  Engine::RoutineHandle _filterTask;
  States _state = States::ReadyToStart;
};

}  // namespace IdleArcadeFramework
