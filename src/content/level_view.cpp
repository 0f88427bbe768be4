#include "content/level_view.h"

#include "arcade/actor_items_loader.h"
#include "content/hud_style.h"
#include "content/level_scene.h"
#include "framework/camera_controller.h"
#include "framework/gameplay_joystick.h"
#include "game/level_systems.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "ui/game_ui_presenter.h"

namespace Content {
using namespace Engine;

void CameraFocus::Place() {
  if (Target) GetTransform().SetPosition(Target->Position() + Ahead);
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
  hud->AddComponent<Canvas>();
  Transform* root = &hud->GetTransform();
  // First child, so every button draws over the stick and takes presses before it.
  GameObject* stick = GameObject::Create("Joystick", root);
  stick->AddComponent<Joystick>();
  stick->AddComponent<GameFramework::GameplayJoystick>();

  Hud::AddCoinsPill(root, GameUI::GameUIPresenter::CoinsTextName, "0");

  // The drop button empties the worker's stack; it shows only while something is carried.
  Button* drop = Hud::AddDropButton(root);
  GameObject* dropObject = drop->GetGameObject();
  dropObject->SetActive(false);
  ObjectRef<GameObject> dropRef(dropObject);  // the HUD may go before the worker at teardown
  if (parts.player)
    if (auto* loader = parts.player->GetComponent<IdleArcadeFramework::ActorItemsLoader>()) {
      ObjectRef<IdleArcadeFramework::ActorItemsLoader> ref(loader);
      drop->OnClick.Add([ref] {
        if (auto* l = ref.Get()) l->DropAllItems();
      });
      loader->OnLoaded().Add(
          [dropRef] {
            if (auto* d = dropRef.Get()) d->SetActive(true);
          },
          dropObject);
      loader->OnUnloadedAll().Add(
          [dropRef, ref] {
            if (auto* d = dropRef.Get())
              if (auto* l = ref.Get()) d->SetActive(l->Count() > 0);
          },
          dropObject);
    }
  if (parts.levelSystems) parts.levelSystems->SetGameUI(hud);
}

}  // namespace Content
