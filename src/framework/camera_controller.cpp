/*
 * Runs a per-frame loop that moves the camera's field of view toward one of two targets, chosen by
 * how long the player has stood. CameraTask starts it under a fresh cancellation token.
 */
#include "framework/camera_controller.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/render/virtual_camera.h"

namespace GameFramework {

void CameraController::CameraTask(Engine::VirtualCamera* camera, IVelocitySensor* velocitySensor) {
  if (!camera || !velocitySensor) return;
  Engine::CancellationToken token = NewTaskCancellation();
  Engine::RunTask(ZoomLoop(camera, velocitySensor, token), token);
}

Engine::Task CameraController::ZoomLoop(Engine::ObjectRef<Engine::VirtualCamera> camera, IVelocitySensor* sensor,
                                        Engine::CancellationToken token) {
  _standingTime = 0;
  while (!token.IsCancellationRequested()) {
    Engine::VirtualCamera* cam = camera.Get();
    // Destruction is deferred to the frame's end; a destroyed controller stops at once.
    if (!cam || !IsAlive()) co_return;
    float dt = Engine::Time::Delta();
    glm::vec3 v = sensor->Velocity();
    // Squared speeds are compared, so no root is needed; with a limit of 1, a velocity of (0, 0,
    // 1) still counts as standing.
    if (glm::dot(v, v) > _notMoveMaxSqrSpeed) _standingTime = 0;
    else _standingTime += dt;
    float target = _standingTime >= _zoomDelay ? _notMoveFieldOfView : _moveFieldOfView;
    float step = dt * _fovChangeSpeed;
    float diff = target - cam->FieldOfView;
    // At 1 degree per second and a dt of 0.02, 60 goes to 59.98; a gap no larger than one step
    // lands exactly on the target instead of swinging past it.
    cam->FieldOfView = std::abs(diff) <= step ? target : cam->FieldOfView + std::copysign(step, diff);
    co_await Engine::NextFrame();
  }
}

}  // namespace GameFramework
