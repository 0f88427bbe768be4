/*
 * Moves an object along a spline by advancing a 0..1 path parameter each frame, then raises the
 * arrival signal. A missing path or a broken-off walk ends without that signal.
 */
#include "clients/npc_spline_mover.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/spline/spline_path.h"

void NPCSplineMover::Move(Engine::SplinePath* spline) {
  StopAllRoutines();
  _walk = StartRoutine(MoveTask(spline));
}

Engine::Task NPCSplineMover::MoveTask(Engine::SplinePath* spline) {
  if (!_transform) _transform = &GetTransform();
  Engine::ObjectRef<Engine::SplinePath> path(spline);
  if (!path) co_return;
  const float length = path->Length();
  // A path of no length is already walked: stand at its end.
  const float speed = length > 0.0f ? _speed / length : 2.0f;
  float t = path->Project(_transform->Position());
  glm::vec3 p;
  glm::quat q;
  while (t <= 1.0f) {
    path->Evaluate(t, p, q);
    _transform->SetPositionAndRotation(p, q);
    // Speed is in path fractions: 2 units per second on a 20-unit path adds 0.1 per second.
    t += speed * Engine::Time::Delta();
    co_await Engine::NextFrame();
    if (!path) co_return;  // the path went away with its scene
  }
  // The last step usually overshoots 1, so the end pose is set exactly.
  path->Evaluate(1.0f, p, q);
  _transform->SetPositionAndRotation(p, q);
  _onPosition.Invoke();
}
