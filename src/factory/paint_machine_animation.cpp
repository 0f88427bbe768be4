/*
 * Switches the spray in one of two ways: with an animator, StartPaint only sets the trigger and
 * the animation's events turn the particles on and off; without one, StartPaint and PaintDone do
 * it directly.
 */
#include "factory/paint_machine_animation.h"

#include "platform/core/game_object.h"
#include "platform/render/particles.h"

void PaintMachineAnimation::StartPaint(glm::vec4 color) {
  // The colour goes in before the spray starts, so the first particles already carry it.
  for (Engine::ParticleSystem* fx : _paintFx)
    if (fx) fx->SetStartColor(glm::vec4(color.r, color.g, color.b, fx->StartColor().a));
  if (_animator) _animator->SetTrigger(_startHash);
  else EnablePaint();
}

void PaintMachineAnimation::PaintDone() {
  if (!_animator) DisablePaint();
}

void PaintMachineAnimation::EnablePaint() {
  for (Engine::ParticleSystem* fx : _paintFx) {
    if (!fx) continue;
    fx->GetGameObject()->SetActive(true);
    fx->Play();
  }
}

void PaintMachineAnimation::DisablePaint() {
  for (Engine::ParticleSystem* fx : _paintFx)
    if (fx) fx->Stop();
}

void PaintMachineAnimation::OnAnimationEvent(const Engine::AnimationEvent& e) {
  if (e.functionName == EnablePaintEvent) EnablePaint();
  else if (e.functionName == DisablePaintEvent) DisablePaint();
}
