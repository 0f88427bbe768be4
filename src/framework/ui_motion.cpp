/*
 * Both effects animate a transform's scale with tweens, and each start first cancels the run
 * before it, so restarts do not pile up.
 */
#include "framework/ui_motion.h"

#include "platform/core/game_object.h"

namespace GameUI {

void ScaleOnAppear::OnEnable() {
  Engine::Transform& t = GetTransform();
  _tween.Kill();
  t.SetLocalScale(glm::vec3(0.0f));
  _tween = Engine::Tweens::Scale(t, 1.0f, _scaleDuration).SetEase(_scaleEase).OnComplete([this] {
    OnScaleDone.Invoke();
  });
}

void ScaleOnAppear::OnDisable() { _tween.Kill(); }

void PulseByScale::StartPulse() {
  if (_pulseRoutine) StopRoutine(_pulseRoutine);
  _pulseRoutine = {};
  if (!GetGameObject()->ActiveInHierarchy()) return;
  _pulseRoutine = StartRoutine(PulseRoutine());
}

Engine::Task PulseByScale::PulseRoutine() {
  Engine::Transform& target = _target ? *_target : GetTransform();
  Engine::Tweens::Kill(target);
  co_await Engine::WaitSeconds(_startDelay);
  // Each loop runs one way: the defaults give five runs of 0.5 seconds, 2.5 in all, ending at 1.2.
  Engine::Tweens::Scale(target, _scaleFactor, _duration)
      .SetEase(_ease)
      .SetLoops(_loopCount, Engine::LoopType::Yoyo);
}

}  // namespace GameUI
