/*
 * Runs an arc flight as a free-standing task that needs no component on the flying object. The
 * three public methods pack the stored settings into a Flight and differ only in the mode they
 * pass to Fly, which does the work. Fly samples the arc once per frame, sets the exact end pose
 * and then calls the completion.
 */
#include "arcade/parabola_mover.h"

#include "arcade/math_parabola.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace IdleArcadeFramework {

ParabolaMover::ParabolaMover(Engine::GameObject* movableObject, const glm::vec3& targetPosition,
                             const glm::quat& targetRotation, float upFactor, float duration)
    : _movableObject(movableObject),
      _targetPosition(targetPosition),
      _targetRotation(targetRotation),
      _upFactor(upFactor),
      _duration(duration) {}

// Leaves the fixed pose at the origin with no rotation, so this constructor belongs with
// MoveToTargetPoint; the other two methods read only the fixed pose.
ParabolaMover::ParabolaMover(Engine::GameObject* movableObject, Engine::GameObject* targetPoint, float upFactor,
                             float duration)
    : _movableObject(movableObject), _targetPoint(targetPoint), _upFactor(upFactor), _duration(duration) {}

Engine::Task ParabolaMover::MoveToTargetPoint(FlightCallback onComplete) const {
  return Fly({_movableObject, _targetPoint, _targetPosition, _targetRotation, _upFactor, _duration}, Mode::TargetPoint,
             std::move(onComplete));
}
Engine::Task ParabolaMover::MoveWorldPosition(FlightCallback onComplete) const {
  return Fly({_movableObject, {}, _targetPosition, _targetRotation, _upFactor, _duration}, Mode::World,
             std::move(onComplete));
}
Engine::Task ParabolaMover::MoveLocalPosition(FlightCallback onComplete) const {
  return Fly({_movableObject, {}, _targetPosition, _targetRotation, _upFactor, _duration}, Mode::Local,
             std::move(onComplete));
}

// Static, with its arguments taken by value: they live in the coroutine's own frame, and nothing
// refers back to the mover across a suspension.
Engine::Task ParabolaMover::Fly(Flight f, Mode mode, FlightCallback onComplete) {
  if (!f.movable) co_return;
  Engine::Transform& tr = f.movable->GetTransform();
  // Local mode applies to the position only. The rotation is read and written through Rotation and
  // SetRotation in every mode.
  const glm::vec3 start = mode == Mode::Local ? tr.LocalPosition() : tr.Position();
  const glm::quat r0 = tr.Rotation();
  glm::vec3 p = f.position;
  glm::quat q = f.rotation;
  if (mode == Mode::TargetPoint) {
    // No target at all: the object stays where it is and the flight just takes its time.
    p = f.target ? f.target->GetTransform().Position() : start;
    q = f.target ? f.target->GetTransform().Rotation() : r0;
  }
  float t = 0.0f;
  while (t <= 1.0f) {
    // Once the target is gone, p and q keep the last pose read, and the flight finishes there.
    if (mode == Mode::TargetPoint && f.target) {
      p = f.target->GetTransform().Position();
      q = f.target->GetTransform().Rotation();
    }
    Engine::Transform& m = f.movable->GetTransform();
    // The height comes from the end point in the mode's own coordinates: a local y of 0.5 with
    // upFactor 2 peaks 1 unit above the line, while a negative y bends the arc downwards.
    const glm::vec3 pos = MathParabola::Parabola(start, p, p.y * f.upFactor, t);
    if (mode == Mode::Local) m.SetLocalPosition(pos);
    else m.SetPosition(pos);
    m.SetRotation(MathParabola::Nlerp(r0, q, t));
    // Leaves before the division and before any wait, so a zero duration lands within the same
    // step.
    if (f.duration <= 0.0f) break;
    t += Engine::Time::Delta() / f.duration;
    co_await Engine::NextFrame();
    // The object can vanish only while the task is suspended, so this check covers both the next
    // pass and the landing code below.
    if (!f.movable) co_return;
  }
  // With duration 0.5 and frames of 0.2 s, the samples are 0, 0.4 and 0.8; this step closes the
  // remaining gap.
  Engine::Transform& m = f.movable->GetTransform();
  if (mode == Mode::Local) {
    m.SetLocalPosition(p);
    m.SetRotation(q);
  } else {
    m.SetPositionAndRotation(p, q);
  }
  if (onComplete) onComplete();
}

}  // namespace IdleArcadeFramework
