/*
 * Shifts the belt's direct children each frame from a single stored routine, which starting
 * replaces and stopping clears.
 */
#include "factory/conveyer_belt_mover.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

void ConveyerBeltMover::StartMove() {
  StopMove();
  _moveTask = StartRoutine(MoveRoutine());
}

void ConveyerBeltMover::StopMove() {
  if (_moveTask) StopRoutine(_moveTask);
  _moveTask = {};
}

void ConveyerBeltMover::AddProductOnBelt(Engine::GameObject* product) {
  if (product && _conveyerBelt) product->GetTransform().SetParent(&_conveyerBelt->GetTransform(), true);
}

Engine::Task ConveyerBeltMover::MoveRoutine() {
  while (true) {
    if (_conveyerBelt) {
      Engine::Transform& belt = _conveyerBelt->GetTransform();
      // Scaling by frame time keeps the speed independent of the frame rate: at 1 m/s, a 0.02 s
      // frame moves each product 0.02 m.
      const glm::vec3 step = belt.Forward() * (Engine::Time::Delta() * _moveSpeed);
      // By index: a product may leave the belt from a handler while we move.
      for (int i = 0; i < belt.ChildCount(); ++i) {
        Engine::Transform* t = belt.GetChild(i);
        t->SetPosition(t->Position() + step);
      }
    }
    co_await Engine::NextFrame();
  }
}
