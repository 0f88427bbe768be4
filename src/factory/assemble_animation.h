#pragma once
// Bridge between a machine's mounting animation and its logic: the trigger "start" plays the
// animation; events placed in it say when the part is picked and when it is put in.
#include "platform/anim/animator.h"
#include "platform/core/signal.h"

class AssembleAnimation : public Engine::Component, public Engine::IAnimationEventReceiver {
 public:
  static constexpr const char* _startTag = "start";
  /// Names of the animation events that call ReadyToGetPart and ReadyToPutItem.
  static constexpr const char* GetPartEvent = "ReadyToGetPart";
  static constexpr const char* PutPartEvent = "ReadyToPutItem";

  Engine::Signal<> OnGetPart;
  Engine::Signal<> OnPutPart;

  void StartAnimation();
  void ReadyToGetPart() { OnGetPart.Invoke(); }
  void ReadyToPutItem() { OnPutPart.Invoke(); }
  void OnAnimationEvent(const Engine::AnimationEvent& e) override;

 protected:
  void Awake() override;

 private:
  Engine::Animator* _animator = nullptr;
  int _startHash = Engine::Animator::StringToHash(_startTag);
};
