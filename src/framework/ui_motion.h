#pragma once
// Small motion effects for show: ScaleOnAppear grows its object in whenever it is enabled,
// PulseByScale makes a target pulse to draw the eye. The ground buy buttons use both (the pulse
// starts when the grow-in is done), so they sit below the stages, in the framework.
#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/tasks/task.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"

namespace GameUI {

class ScaleOnAppear : public Engine::Component {
 public:
  Engine::Signal<> OnScaleDone;                    ///< the grow-in reached full size
  float _scaleDuration = 0.3f;                     ///< seconds [Limit: >= 0]
  Engine::Ease _scaleEase = Engine::Ease::InSine;

  bool IsScaling() const { return _tween.IsActive(); }

 protected:
  /// Every enable restarts the grow-in from zero.
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Tween _tween;
};

class PulseByScale : public Engine::Component {
 public:
  float _startDelay = 0.0f;             ///< seconds before the pulse starts [Limit: >= 0]
  Engine::Transform* _target = nullptr; ///< the object to scale (null: this object)
  float _scaleFactor = 1.2f;            ///< scale at the top of a pulse
  float _duration = 0.5f;               ///< seconds of one way of a pulse [Limit: > 0]
  Engine::Ease _ease = Engine::Ease::InOutSine;
  int _loopCount = 5;                   ///< one-way runs, alternating; odd ends enlarged

  /// Restarts the pulse (and its start delay); does nothing on an inactive object. The pulse
  /// stops every other tween of the target first.
  void StartPulse();
  /// The routine is still waiting for the start delay.
  bool IsWaiting() const { return IsRoutineRunning(_pulseRoutine); }

 private:
  Engine::Task PulseRoutine();
  Engine::RoutineHandle _pulseRoutine;
};

}  // namespace GameUI
