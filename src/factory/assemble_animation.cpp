/*
 * Passes a start request to the Animator as a trigger and turns two named animation events back
 * into signals, ignoring other names.
 */
#include "factory/assemble_animation.h"

#include "platform/core/game_object.h"

void AssembleAnimation::Awake() { _animator = GetComponent<Engine::Animator>(); }

void AssembleAnimation::StartAnimation() {
  if (_animator) _animator->SetTrigger(_startHash);
}

void AssembleAnimation::OnAnimationEvent(const Engine::AnimationEvent& e) {
  if (e.functionName == GetPartEvent) ReadyToGetPart();
  else if (e.functionName == PutPartEvent) ReadyToPutItem();
}
