#include "factory/help_camera_model.h"

#include <memory>

#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "platform/core/game_object.h"

namespace {

/// Holds the worker's joystick for one shot: the view is away from the worker, so a drag would
/// steer it blind. Lifted when the shot ends, and also when its routine is stopped early (the
/// line's object goes with the scene).
class InputHold {
 public:
  explicit InputHold(const void* owner) : _owner(owner) {
    GameFramework::ServiceLocator* scene = GameFramework::GameSystems::SceneServices();
    GameFramework::InputSystem* input = scene ? scene->Resolve<GameFramework::InputSystem>() : nullptr;
    if (!input) return;
    _input = input;
    _life = input->OnInput.Life();
    input->Block(_owner);
  }
  ~InputHold() { Release(); }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;
  void Release() {
    if (_input && !_life.expired()) _input->Unblock(_owner);
    _input = nullptr;
    _life.reset();
  }

 private:
  const void* _owner;
  GameFramework::InputSystem* _input = nullptr;
  std::weak_ptr<const void> _life;
};

}  // namespace

Engine::Task HelpCameraModel::Show(HelpCameraTarget OnTarget) {
  Engine::ObjectRef<Engine::GameObject> camera(Camera);
  if (IsShow || !camera) {
    if (OnTarget) OnTarget();
    co_return;
  }
  co_await Engine::WaitSeconds(ShowDelay);
  InputHold hold(this);
  if (camera) camera->SetActive(true);
  co_await Engine::WaitSeconds(ShowTime);
  if (OnTarget) OnTarget();
  co_await Engine::WaitSeconds(DelayAfterTarget);
  if (camera) camera->SetActive(false);
  hold.Release();
  IsShow = true;
}
