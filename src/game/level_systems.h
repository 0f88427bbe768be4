#pragma once
// The level's systems: builds the HUD presenter and the input adapter, rebuilds the scene
// registry, and initialises the level, the HUD and the camera when the level starts.
#include <memory>

#include "platform/core/component.h"

namespace Engine {
class GameObject;
class VirtualCamera;
}  // namespace Engine
namespace GameUI {
class GameUIPresenter;
}

namespace GameFramework {

class CameraController;
class GameLevel;
class InputSystem;

class LevelSystems : public Engine::Component {
 public:
  /// `gameUI` the HUD root (may be null until the HUD exists); the camera parts may be null.
  LevelSystems(Engine::GameObject* gameUI, GameLevel* gameLevel, CameraController* cameraController = nullptr,
               Engine::VirtualCamera* followCamera = nullptr);
  ~LevelSystems() override;

  GameUI::GameUIPresenter* UIPresenter() const { return _uiPresenter.get(); }
  InputSystem* Input() const { return _inputSystem.get(); }
  void SetGameUI(Engine::GameObject* gameUI) { _gameUI = gameUI; }
  void SetCamera(CameraController* controller, Engine::VirtualCamera* followCamera) {
    _cameraController = controller;
    _followCamera = followCamera;
  }

 protected:
  void Start() override;

 private:
  Engine::GameObject* _gameUI;
  GameLevel* _gameLevel;
  CameraController* _cameraController;
  Engine::VirtualCamera* _followCamera;
  std::unique_ptr<GameUI::GameUIPresenter> _uiPresenter;
  std::unique_ptr<InputSystem> _inputSystem;
};

}  // namespace GameFramework
