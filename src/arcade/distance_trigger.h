#pragma once
// A zone entered through its trigger volume but left by horizontal distance from a sensor
// point, scanned every frame while someone is inside: actors brushing the volume's edge while
// still on the button do not flicker in and out.
#include <vector>

#include "arcade/engine_links.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {

template <class T>
struct TriggerTargetModel {
  Engine::ObjectRef<Engine::GameObject> TargetObject;
  const void* Volume = nullptr;  ///< the actor's volume that entered; identifies the target
  Engine::ObjectRef<T> Data;
};

template <class T>
class DistanceTrigger : public Engine::Component {
 public:
  float _triggerDistance = 1.0f;              ///< leave radius, horizontal world units
  Engine::Transform* _sensorPoint = nullptr;  ///< centre of the radius; own object when unset

  virtual void ObstacleTouch(T* other) = 0;
  virtual void ObstacleExit(T* other) = 0;

  void OnTriggerEnter(Engine::Collider* other) override {
    VolumeEnter(EngineLinks::VolumeObject(other), other);
  }

  /// Volume enter by object; `volume` identifies the entering volume (the physics callback
  /// passes the collider).
  virtual void VolumeEnter(Engine::GameObject* other, const void* volume) {
    if (!other || other == GetGameObject()) return;
    for (auto& t : _targets)
      if (t.Volume == volume && t.TargetObject) return;
    T* data = other->GetComponent<T>();
    if (!data) return;
    _targets.push_back({other, volume, data});
    TriggerEnter(data);
    if (!IsActiveAndEnabled()) return;
    if (!IsRoutineRunning(_scanProc)) {
      _scanProc = {};
      Engine::RoutineHandle h = StartRoutine(ScanProc());
      if (IsRoutineRunning(h)) _scanProc = h;
    }
  }

  int TargetsCount() const { return static_cast<int>(_targets.size()); }
  float TriggerSqrDistance() const { return _triggerSqrDistance; }
  const glm::vec3& SensorPointPosition() const { return _sensorPointPosition; }

 protected:
  void Awake() override {
    // A button's first press in play then allocates nothing.
    _targets.reserve(4);
    _exitTargets.reserve(4);
    if (!_sensorPoint) _sensorPoint = &GetTransform();
    _triggerSqrDistance = _triggerDistance * _triggerDistance;
    const glm::vec3 p = _sensorPoint->Position();
    _sensorPointPosition = glm::vec3(p.x, 0.0f, p.z);
  }
  void OnEnable() override {
    // Routines were stopped with the disable; whoever stood inside is forgotten silently.
    _targets.clear();
    _exitTargets.clear();
    _scanProc = {};
  }
  virtual void TriggerEnter(T* t) { ObstacleTouch(t); }
  virtual void TriggerExit(T* t) { ObstacleExit(t); }

  Engine::Task ScanProc() {
    while (true) {
      if (_targets.empty()) {
        _scanProc = {};
        co_return;
      }
      for (std::size_t i = 0; i < _targets.size(); ++i) {
        auto target = _targets[i];
        if (!target.TargetObject || !target.Data) {
          _exitTargets.push_back(target);  // destroyed: nobody to tell
          continue;
        }
        const glm::vec3 p = target.TargetObject->GetTransform().Position();
        const float dx = p.x - _sensorPointPosition.x;
        const float dz = p.z - _sensorPointPosition.z;
        if (dx * dx + dz * dz < _triggerSqrDistance) continue;
        TriggerExit(target.Data.Get());
        _exitTargets.push_back(target);
      }
      for (auto& e : _exitTargets)
        std::erase_if(_targets, [&](const TriggerTargetModel<T>& t) { return t.Volume == e.Volume && t.Data == e.Data; });
      _exitTargets.clear();
      co_await Engine::NextFrame();
    }
  }

  std::vector<TriggerTargetModel<T>> _targets;
  std::vector<TriggerTargetModel<T>> _exitTargets;
  Engine::RoutineHandle _scanProc;
  float _triggerSqrDistance = 1.0f;
  glm::vec3 _sensorPointPosition{0.0f};
};

}  // namespace IdleArcadeFramework
