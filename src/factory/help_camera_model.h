#pragma once
// A short camera shot that a line shows once per launch: after a delay its virtual camera
// takes over the view for a while, an optional action runs, and the view returns.
#include "platform/core/inplace_function.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace Engine {
class GameObject;
}

using HelpCameraTarget = Engine::InplaceFunction<void(), 32>;

struct HelpCameraModel {
  float ShowDelay = 2.0f;         ///< seconds before the camera takes over
  float ShowTime = 2.0f;          ///< seconds the camera holds the view before the action
  float DelayAfterTarget = 0.0f;  ///< seconds the camera stays after the action
  Engine::GameObject* Camera = nullptr;  ///< holds the virtual camera; optional
  bool IsShow = false;            ///< shown already in this launch (not saved)

  /// A frame routine, run on the owner: StartRoutine(model.Show(action)). While the camera is
  /// on, the worker's joystick is held (drags do not steer it). Shown already or
  /// without a camera, it runs the action at once.
  Engine::Task Show(HelpCameraTarget OnTarget = {});
};
