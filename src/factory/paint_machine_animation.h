#pragma once
// The paint station's spray: its particles take the paint's colour, the trigger "start" plays
// the station's animation, and events in that animation turn the spray on and off.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/anim/animator.h"

namespace Engine {
class ParticleSystem;
}

class PaintMachineAnimation : public Engine::Component, public Engine::IAnimationEventReceiver {
 public:
  static constexpr const char* StartTag = "start";
  /// Names of the animation events that call EnablePaint and DisablePaint.
  static constexpr const char* EnablePaintEvent = "EnablePaint";
  static constexpr const char* DisablePaintEvent = "DisablePaint";

  Engine::Animator* _animator = nullptr;         ///< designer data; optional
  std::vector<Engine::ParticleSystem*> _paintFx; ///< the spray effects (designer data)

  /// Sprays take the colour's red, green and blue, keeping their own alpha; the animation
  /// starts (without an animation the spray starts at once).
  void StartPaint(glm::vec4 color);
  /// The station has finished a product: without an animation to say so, the spray stops here.
  void PaintDone();
  void EnablePaint();
  void DisablePaint();
  void OnAnimationEvent(const Engine::AnimationEvent& e) override;

 private:
  int _startHash = Engine::Animator::StringToHash(StartTag);
};
