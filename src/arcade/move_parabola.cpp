/*
 * Moves an object along an arc by a per-frame routine that follows the target's current pose and
 * then sets the landing pose exactly. Move cancels the previous flight, starts the routine and
 * keeps its handle for IsFlying. UpFactor and Duration are read from the component on every frame,
 * so changing them affects a flight in progress.
 */
#include "arcade/move_parabola.h"

#include "arcade/math_parabola.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace IdleArcadeFramework {

// Flights started through the same object share one mover, so a second one cancels the first.
MoveParabola* MoveParabola::Of(Engine::GameObject* object) {
  if (!object) return nullptr;
  if (auto* m = object->GetComponent<MoveParabola>()) return m;
  return object->AddComponent<MoveParabola>();
}

void MoveParabola::Move(Engine::GameObject* movableObject, Engine::GameObject* toPoint, FlightCallback onComplete) {
  // Runs before the null check, so Move with no object simply cancels the current flight.
  StopAllRoutines();
  _flight = {};
  if (!movableObject) return;
  if (!IsActiveAndEnabled()) {
    // A mover that cannot run routines still hands the object over, so nothing is lost.
    if (toPoint) {
      auto& t = toPoint->GetTransform();
      movableObject->GetTransform().SetPositionAndRotation(t.Position(), t.Rotation());
    }
    if (onComplete) onComplete();
    return;
  }
  Engine::RoutineHandle h = StartRoutine(MoveToTargetPoint(movableObject, toPoint, std::move(onComplete)));
  // A routine may already have ended here, for instance with Duration 0. Its handle is then not
  // stored, as it could overwrite that of a flight begun by the completion.
  if (IsRoutineRunning(h)) _flight = h;
}

Engine::Task MoveParabola::MoveToTargetPoint(Engine::ObjectRef<Engine::GameObject> movable,
                                             Engine::ObjectRef<Engine::GameObject> target, FlightCallback onComplete) {
  Engine::Transform& self = movable->GetTransform();
  const glm::vec3 start = self.Position();
  const glm::quat r0 = self.Rotation();
  // A target that disappears mid-flight leaves its last pose as the landing point.
  glm::vec3 p = target ? target->GetTransform().Position() : start;
  glm::quat q = target ? target->GetTransform().Rotation() : r0;
  float t = 0.0f;
  while (t <= 1.0f) {
    if (!movable) co_return;
    if (target) {
      p = target->GetTransform().Position();
      q = target->GetTransform().Rotation();
    }
    // The lift scales with the target's world height: from height 0 to 2 with UpFactor 1, the
    // midpoint is at 1 + 2 = 3. A target at height 0 gives a straight path.
    movable->GetTransform().SetPositionAndRotation(MathParabola::Parabola(start, p, p.y * UpFactor, t),
                                                   MathParabola::Nlerp(r0, q, t));
    if (Duration <= 0.0f) break;
    t += Engine::Time::Delta() / Duration;
    co_await Engine::NextFrame();
  }
  if (!movable) co_return;
  if (target) {
    p = target->GetTransform().Position();
    q = target->GetTransform().Rotation();
  }
  // The samples seldom hit t = 1: steps of 0.3 give 0, 0.3, 0.6, 0.9 and then leave the loop, so
  // the final pose is set here.
  movable->GetTransform().SetPositionAndRotation(p, q);
  // Cleared before the callback, which therefore sees IsFlying as false.
  _flight = {};
  if (onComplete) onComplete();
}

}  // namespace IdleArcadeFramework
