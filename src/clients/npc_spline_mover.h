#pragma once
// Walks its object along a spline path at constant speed: products on their way to the
// warehouse, clients' vehicles on the exit path.
#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/tasks/task.h"

namespace Engine {
class SplinePath;
}

class INPCMover {
 public:
  virtual ~INPCMover() = default;
  virtual Engine::Signal<>& OnPosition() = 0;  ///< raised at the end of each walk
  virtual float Speed() const = 0;
  virtual void SetSpeed(float speed) = 0;
  /// Stops the walk under way and starts a new one on this component.
  virtual void Move(Engine::SplinePath* spline) = 0;
  /// The walk itself, for callers that run it inside their own routine.
  virtual Engine::Task MoveTask(Engine::SplinePath* spline) = 0;
  virtual void Break() = 0;
};

class NPCSplineMover : public Engine::Component, public INPCMover {
 public:
  float _speed = 1.0f;  ///< world units per second, read once at the start of a walk [Limit: >= 0]

  Engine::Signal<>& OnPosition() override { return _onPosition; }
  float Speed() const override { return _speed; }
  void SetSpeed(float speed) override { _speed = speed; }
  void Move(Engine::SplinePath* spline) override;
  /// From the point of the path nearest the walker to the path's end, one sample per frame.
  Engine::Task MoveTask(Engine::SplinePath* spline) override;
  void Break() override { StopAllRoutines(); }
  bool IsMoving() const { return IsRoutineRunning(_walk); }

 protected:
  void Awake() override { _transform = &GetTransform(); }

 private:
  Engine::Signal<> _onPosition;
  Engine::Transform* _transform = nullptr;
  Engine::RoutineHandle _walk;
};
