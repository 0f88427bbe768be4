#include "content/level_view.h"

#include "content/developer_panel.h"
#include "content/level_scene.h"
#include "framework/camera_controller.h"
#include "framework/gameplay_joystick.h"
#include "game/level_systems.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/joystick.h"
#include "ui/game_ui.h"

namespace Content {
using namespace Engine;

void CameraFocus::Place() {
  if (Target) GetTransform().SetPosition(Target->Position() + Ahead);
}

void HudOrientation::Apply() {
  if (!_canvas) return;
  const glm::ivec2 screen = World::Current().Module<UiSystem>().ScreenSize();
  _canvas->MatchWidthOrHeight = screen.x > screen.y ? LandscapeMatch : PortraitMatch;
}

void BuildLevelLight(LevelParts&) {
  GameObject* sun = GameObject::Create("Directional Light");
  sun->GetTransform().LookAt(DirectionalLight::DefaultDirection());
  sun->AddComponent<DirectionalLight>();
}

void BuildLevelCamera(LevelParts& parts) {
  GameObject* rig = GameObject::Create("Cameras");
  GameObject* main = GameObject::Create("Main Camera", &rig->GetTransform());
  main->AddComponent<Camera>();
  main->AddComponent<CameraBrain>();
  auto* follow = GameObject::Create("Follow Camera", &rig->GetTransform())->AddComponent<VirtualCamera>();
  // The player walks mostly up the screen toward the lines: the camera aims at a point ahead of
  // the worker, so the worker stands in the lower part of the view with the floor ahead open.
  if (parts.player) {
    auto* focus = GameObject::Create("Camera Focus", &rig->GetTransform())->AddComponent<CameraFocus>();
    focus->Target = &parts.player->GetTransform();
    focus->Ahead = {0, 0, kCameraLookAhead};
    focus->Place();
    follow->Follow = &focus->GetTransform();
  }
  // Up and behind the worker; the look-ahead tips the view up from straight at the worker.
  follow->FollowOffset = {0, kCameraHeight, -(kCameraBack + kCameraLookAhead)};
  follow->FieldOfView = 60;
  if (parts.player) follow->SnapToTarget();
  auto* zoom = rig->AddComponent<GameFramework::CameraController>();
  if (parts.levelSystems) parts.levelSystems->SetCamera(zoom, follow);
}

void BuildLevelHud(LevelParts& parts) {
  Transform* systems = parts.levelSystems ? &parts.levelSystems->GetTransform() : nullptr;
  GameObject* hud = GameObject::Create("HUD", systems);
  auto* canvas = hud->AddComponent<Canvas>();
  hud->AddComponent<HudOrientation>()->_canvas = canvas;
  Transform* root = &hud->GetTransform();
  // First child, so every button draws over the stick and takes presses before it.
  GameObject* stick = GameObject::Create("Joystick", root);
  stick->AddComponent<Joystick>();
  stick->AddComponent<GameFramework::GameplayJoystick>();

  // Everything over the stick: coins, stage bar, drop button, tutorial message and the
  // dialogs. The level's systems hand it to the HUD presenter, which also makes the drop button
  // follow the worker's load.
  GameUI::BuildGameUI(root);
  if (parts.levelSystems) parts.levelSystems->SetGameUI(hud);
  hud->AddComponent<DeveloperPanelKey>();  // builds the developer panel only when asked
}

}  // namespace Content
