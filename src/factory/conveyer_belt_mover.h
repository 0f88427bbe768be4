#pragma once
// The belt: carries every product on it (the direct children of `_conveyerBelt`) along the
// belt's forward axis at a constant speed while it runs.
#include "balance/balance_bound_component.h"
#include "platform/tasks/task.h"

namespace Engine {
class GameObject;
}

class ConveyerBeltMover : public Gameplay::Balance::BalanceBoundComponent {
 public:
  float _moveSpeed = 1.0f;                        ///< metres per second [Limit: >= 0]
  Engine::GameObject* _conveyerBelt = nullptr;    ///< products ride as its children; +z is the way they go

  /// Starts the belt; a belt already running keeps one routine (never twice the speed).
  void StartMove();
  void StopMove();
  bool IsMoving() const { return IsRoutineRunning(_moveTask); }
  /// Puts the product on the belt, keeping its place in the world.
  void AddProductOnBelt(Engine::GameObject* product);

 private:
  Engine::Task MoveRoutine();
  Engine::RoutineHandle _moveTask;
};
