#include "factory/help_camera_model.h"

#include "platform/core/game_object.h"

Engine::Task HelpCameraModel::Show(HelpCameraTarget OnTarget) {
  Engine::ObjectRef<Engine::GameObject> camera(Camera);
  if (IsShow || !camera) {
    if (OnTarget) OnTarget();
    co_return;
  }
  co_await Engine::WaitSeconds(ShowDelay);
  if (camera) camera->SetActive(true);
  co_await Engine::WaitSeconds(ShowTime);
  if (OnTarget) OnTarget();
  co_await Engine::WaitSeconds(DelayAfterTarget);
  if (camera) camera->SetActive(false);
  IsShow = true;
}
