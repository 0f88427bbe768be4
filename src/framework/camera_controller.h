#pragma once
// Narrows the follow camera's view after the player has stood still for a while and widens
// it again while the player moves.
#include "framework/task_behaviour.h"
#include "framework/velocity_sensor.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace Engine { class VirtualCamera; }

namespace GameFramework {

class CameraController : public TaskBehaviour {
 public:
  float _notMoveFieldOfView = 40;  ///< degrees while standing still
  float _moveFieldOfView = 60;     ///< degrees while moving
  float _notMoveMaxSqrSpeed = 1;   ///< squared speed (units²/s²) at or below which the player stands
  float _fovChangeSpeed = 1;       ///< degrees per second
  float _zoomDelay = 2;            ///< seconds of standing before the zoom-in starts

  /// Starts the zoom task on the camera (a new call replaces the running one).
  void CameraTask(Engine::VirtualCamera* camera, IVelocitySensor* velocitySensor);
  void Initialize(Engine::VirtualCamera* camera, IVelocitySensor* velocitySensor) {
    CameraTask(camera, velocitySensor);
  }
  float StandingTime() const { return _standingTime; }

 private:
  Engine::Task ZoomLoop(Engine::ObjectRef<Engine::VirtualCamera> camera, IVelocitySensor* sensor,
                        Engine::CancellationToken token);
  float _standingTime = 0;
};

}  // namespace GameFramework
