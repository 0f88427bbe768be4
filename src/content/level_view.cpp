#include "content/level_view.h"

#include <algorithm>
#include <cmath>

#include "content/developer_panel.h"
#include "content/hall_walls.h"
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

namespace {
constexpr float kMaxWorkerOffCentre = 0.55f;  ///< of half the view's width, on a landscape screen
}  // namespace

bool CameraFocus::Landscape() const {
  const glm::ivec2 screen = World::Current().Module<UiSystem>().ScreenSize();
  return screen.x > screen.y;
}

void CameraFocus::Place() {
  const bool landscape = Landscape();
  if (Camera) Camera->FollowOffset = landscape ? LandscapeCameraOffset : CameraOffset;
  if (!Target) return;
  glm::vec3 at = Target->Position() + (landscape ? LandscapeAhead : Ahead);
  if (landscape && Camera) {
    // Half the view's width at the aimed point, which the camera looks straight at.
    const glm::ivec2 screen = World::Current().Module<UiSystem>().ScreenSize();
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(screen.y, 1));
    const float half = glm::length(Camera->FollowOffset) * std::tan(glm::radians(Camera->FieldOfView) * 0.5f) * aspect;
    float x = HallMaxX - HallMinX <= 2.0f * half ? (HallMinX + HallMaxX) * 0.5f
                                                   : std::clamp(at.x, HallMinX + half, HallMaxX - half);
    // Never so far that the worker nears the screen's side.
    const float reach = kMaxWorkerOffCentre * half;
    at.x = std::clamp(x, at.x - reach, at.x + reach);
  }
  GetTransform().SetPosition(at);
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
    // Up and behind the worker; the look-ahead tips the view up from straight at the worker.
    focus->Camera = follow;
    focus->CameraOffset = {0, kCameraHeight, -(kCameraBack + kCameraLookAhead)};
    focus->LandscapeAhead = {0, 0, kLandscapeCameraLookAhead};
    focus->LandscapeCameraOffset = {0, kLandscapeCameraHeight, -(kLandscapeCameraBack + kLandscapeCameraLookAhead)};
    const HallWallsSettings hall;
    focus->HallMaxX = hall.hallSize.x * 0.5f - hall.wallThickness;
    focus->HallMinX = -focus->HallMaxX;
    follow->FieldOfView = 60;
    focus->Place();
    follow->Follow = &focus->GetTransform();
  } else {
    follow->FollowOffset = {0, kCameraHeight, -(kCameraBack + kCameraLookAhead)};
  }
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
