#pragma once
// A floor button: a distance trigger with a press effect that hands itself to the actor.
#include "arcade/distance_trigger.h"
#include "platform/tween/tween.h"

namespace IdleArcadeFramework {

template <class T> class GroundButton;

/// Actors that use ground buttons standing for a T.
template <class T>
class IGroundButtonSensitive {
 public:
  virtual ~IGroundButtonSensitive() = default;
  virtual void EnterObstacle(GroundButton<T>* button) = 0;
  virtual void ExitObstacle(GroundButton<T>* button) = 0;
};

template <class T>
class GroundButton : public DistanceTrigger<IGroundButtonSensitive<T>> {
 public:
  using Sensitive = IGroundButtonSensitive<T>;

  T* _controller = nullptr;                   ///< what the button stands for
  Engine::Transform* _buttonImage = nullptr;  ///< the visual the press effect scales, optional
  float _touchScaleFactor = 0.9f;             ///< scale of the pressed look
  float _scaleDuration = 0.1f;                ///< seconds of the press and release tweens

  T* Controller() const { return _controller; }

  void ObstacleTouch(Sensitive* actor) override {
    if (_buttonImage) EnterEffect();
    if (actor) actor->EnterObstacle(this);
  }
  void ObstacleExit(Sensitive* actor) override {
    if (_buttonImage) ExitEffect();
    if (actor) actor->ExitObstacle(this);
  }

  virtual void EnterEffect() {
    if (_buttonImage) Engine::Tweens::Scale(*_buttonImage, _startScale * _touchScaleFactor, _scaleDuration);
  }
  virtual void ExitEffect() {
    if (_buttonImage) Engine::Tweens::Scale(*_buttonImage, _startScale, _scaleDuration);
  }

 protected:
  void Awake() override {
    DistanceTrigger<Sensitive>::Awake();
    if (_buttonImage) _startScale = _buttonImage->LocalScale();
  }
  glm::vec3 _startScale{1.0f};
};

}  // namespace IdleArcadeFramework
