/*
 * Builds the HUD's widget tree in code and moves the worker from the stick. The builder creates
 * the canvas and then its children in drawing order, the dialog last so that it covers the rest,
 * and wires one button to open that dialog and one to close it. The mover works apart from the
 * builder: at start it connects to the joystick, its callback stores the latest input vector, and
 * each update turns that vector into velocity, position and heading.
 */
#include "content/showroom_hud.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "content/hud_style.h"
#include "framework/gameplay_joystick.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/vertical_layout.h"

namespace Content {
using namespace Engine;

namespace {
using namespace Content::Hud;

// The early return keeps a second press from restarting the tweens on an open dialog. Both start
// values are set on every opening, so it begins at alpha 0 and scale 0.7 whatever the last one
// left. The dialog must carry a CanvasGroup and a child named "Card", since both are dereferenced
// straight away.
void OpenDialog(GameObject* dialog) {
  if (dialog->ActiveSelf()) return;
  dialog->SetActive(true);
  auto* group = dialog->GetComponent<CanvasGroup>();
  group->Alpha = 0;
  Tweens::Fade(*group, 1, 0.25f);
  Transform& card = *dialog->GetTransform().Find("Card");
  card.SetLocalScale(glm::vec3(0.7f));
  Tweens::Scale(card, 1.0f, 0.3f).SetEase(Ease::OutBack);
}
}  // namespace

GameObject* BuildShowroomHud() {
  // Paired with EndBuild before the return; an early return added in between would leave the build
  // open.
  World::Current().BeginBuild();
  GameObject* hud = GameObject::Create("HUD");
  hud->AddComponent<Canvas>();
  Transform* root = &hud->GetTransform();

  // First child, so everything else draws over the stick and takes presses before it.
  GameObject* stickGo = GameObject::Create("Joystick", root);
  stickGo->AddComponent<Joystick>();
  stickGo->AddComponent<GameFramework::GameplayJoystick>();

  // Coins at the top right: coin icon and an outlined number on a dark pill.
  AddCoinsPill(root, "Amount", "1250");

  // Stage bar at the top centre: from icon, fill bar with its count, to icon.
  Image* stage = AddImage(root, "Stage Progress", Sprite::RoundedRectangle, kPanel);
  stage->Place({0.5f, 1}, {-110, -62}, {440, 84});
  // Half of the 84 height, which makes the bar a pill. The track inside is 84 - 18 - 18 = 48 high,
  // so its radius is 24.
  stage->CornerRadius = 42;
  stage->Shadow = true;
  Image* track = AddImage(&stage->GetTransform(), "Track", Sprite::RoundedRectangle, {1, 1, 1, 0.25f});
  track->Stretch(70, 70, 18, 18);
  track->CornerRadius = 24;
  Image* fill = AddImage(&track->GetTransform(), "Progress", Sprite::RoundedRectangle, kGreen);
  fill->Stretch();
  fill->CornerRadius = 24;
  fill->Fill = FillMethod::Horizontal;
  // Matches the "3/10" text below. Nothing links the two, so change them together.
  fill->FillAmount = 0.3f;
  Text* count = AddText(&track->GetTransform(), "Text Progress", "3/10", 40, kWhite, 4);
  count->Stretch();
  Image* from = AddImage(&stage->GetTransform(), "From Icon", Sprite::Circle, {0.2f, 0.72f, 0.7f, 1});
  from->Place({0, 0.5f}, {-14, 0}, {96, 96});
  Image* to = AddImage(&stage->GetTransform(), "To Icon", Sprite::Lock, {0.96f, 0.56f, 0.2f, 1});
  to->Place({1, 0.5f}, {14, 0}, {90, 90});

  // Upgrades: a round button under the coins opens the example dialog.
  Image* upgrades = AddImage(root, "Upgrades Button", Sprite::Circle, kBlue);
  upgrades->Place({1, 1}, {-36, -210}, {130, 130});
  upgrades->Shadow = true;
  AddImage(&upgrades->GetTransform(), "Icon", Sprite::Wrench, kWhite)->Stretch(28, 28, 28, 28);
  auto* openButton = upgrades->GetGameObject()->AddComponent<Button>();

  // Drop button at the lower left, clear of the thumb.
  AddDropButton(root);

  // The dialog: a dimmed backdrop (which also keeps presses off the joystick) and a card.
  GameObject* dialog = GameObject::Create("Upgrade Dialog", root);
  // OpenDialog fades the whole dialog through this group.
  dialog->AddComponent<CanvasGroup>();
  Image* dim = AddImage(&dialog->GetTransform(), "Backdrop", Sprite::Rectangle, {0.05f, 0.07f, 0.12f, 0.45f});
  // Added before the card, so the card draws over it and gets presses first.
  dim->Stretch();
  Image* card = AddImage(&dialog->GetTransform(), "Card", Sprite::RoundedRectangle, kCard);
  card->Place({0.5f, 0.5f}, {0, 40}, {900, 760});
  card->CornerRadius = 56;
  card->Shadow = true;
  card->ShadowSoftness = 40;
  card->ShadowOffset = {0, -24};
  card->ShadowColor = {0, 0, 0, 0.2f};
  // Rows stack in a content box; the ribbon and the close button sit on the card's edge.
  auto* content = GameObject::Create("Content", &card->GetTransform())->AddComponent<Widget>();
  content->RaycastTarget = false;
  // Leaves 760 - 60 - 130 = 570 units of height. The three rows (110, 150, 130) and two gaps of 40
  // need 470.
  content->Stretch(60, 60, 60, 130);
  auto* layout = content->GetGameObject()->AddComponent<VerticalLayout>();
  layout->Spacing = 40;
  Text* row1 = AddText(&content->GetTransform(), "Field", "Carry capacity  +1", 60, kInk);
  row1->SizeDelta = {0, 110};
  AddButton(&content->GetTransform(), "Buy Button", "BUY  250", kGreen, {0, 150});
  Image* row = AddImage(&content->GetTransform(), "Sound Row", Sprite::RoundedRectangle, {0.92f, 0.9f, 0.86f, 1});
  row->SizeDelta = {0, 130};
  Text* rowText = AddText(&row->GetTransform(), "Label", "Sound", 56, kInk);
  // The right inset of 200 keeps the label clear of the toggle box at that end.
  rowText->Stretch(40, 200, 0, 0);
  rowText->Alignment = TextAlign::Left;
  Image* box = AddImage(&row->GetTransform(), "Toggle", Sprite::RoundedRectangle, kWhite);
  box->Place({1, 0.5f}, {-30, 0}, {96, 96});
  box->CornerRadius = 22;
  Image* check = AddImage(&box->GetTransform(), "Check", Sprite::RoundedRectangle, kGreen);
  check->Stretch(16, 16, 16, 16);
  check->CornerRadius = 14;
  auto* toggle = box->GetGameObject()->AddComponent<Toggle>();
  // Assigned before SetIsOn, so the toggle already has its graphic when the first state is set.
  toggle->Graphic = check;
  toggle->SetIsOn(true, false);

  Image* ribbon = AddImage(&card->GetTransform(), "Title Ribbon", Sprite::RoundedRectangle, kBlue);
  ribbon->Place({0.5f, 1}, {0, 40}, {560, 120});
  // A centred pivot with a zero offset puts the ribbon's middle on the card's top edge, half above
  // it and half inside. Both values replace what Place was given.
  ribbon->Pivot = {0.5f, 0.5f};
  ribbon->AnchoredPosition = {0, 0};
  ribbon->CornerRadius = 60;
  ribbon->Shadow = true;
  AddText(&ribbon->GetTransform(), "Label", "UPGRADES", 70, kWhite, 5)->Stretch(20, 20, 0, 0);
  Image* close = AddImage(&card->GetTransform(), "Close Button", Sprite::Circle, kRed);
  close->Place({1, 1}, {0, 0}, {120, 120});
  close->Pivot = {0.5f, 0.5f};
  // The centre lies 20 units inside the corner on both axes, so the 120 wide disc reaches 40 past
  // the card's edges.
  close->AnchoredPosition = {-20, -20};
  close->Shadow = true;
  AddImage(&close->GetTransform(), "Icon", Sprite::Cross, kWhite)->Stretch(32, 32, 32, 32);
  auto* closeButton = close->GetGameObject()->AddComponent<Button>();
  auto* swallow = dim->GetGameObject()->AddComponent<Button>();  // keeps presses around the card off the stick
  // Scale 1 and a white tint give no visible press reaction. No click handler is added, so a press
  // beside the card does not close the dialog.
  swallow->PressedScale = 1;
  swallow->PressedTint = glm::vec4(1);

  // The lambdas hold a plain pointer to the dialog, so it has to live as long as the open button
  // does.
  openButton->OnClick.Add([dialog] { OpenDialog(dialog); });
  closeButton->OnClick.Add([dialog] { dialog->SetActive(false); });
  // Hidden only once its children are built and wired. OpenDialog does nothing on an active
  // dialog, so it has to start inactive.
  dialog->SetActive(false);
  World::Current().EndBuild();
  return hud;
}

// Without an InputRoot the joystick is searched for once, here, so the HUD must already exist by
// then.
void ShowroomWorkerMover::Start() {
  if (!Target) Target = &GetTransform();
  Transform* root = InputRoot;
  if (!root)
    if (auto* j = World::Current().FindObjectOfType<GameFramework::GameplayJoystick>(true))
      root = &j->GetTransform();
  _inputSystem = std::make_unique<GameFramework::InputSystem>(root);
  // The handler only stores the vector, so the distance walked does not depend on how often input
  // is reported.
  _inputSystem->OnInput.Add([this](glm::vec2 v) { _input = v; }, this);
}

void ShowroomWorkerMover::Update() {
  float dt = World::Current().Delta();
  glm::vec3 dir{_input.x, 0.0f, _input.y};  // the camera looks down +z from behind the worker
  // Set before the early return and not reduced by the clamp below: Speed() tells what the stick
  // asks for, even at the edge of the floor.
  _velocity = dir * MoveSpeed;
  if (!Target || dt <= 0) return;
  glm::vec3 p = Target->Position() + _velocity * dt;
  p.x = std::clamp(p.x, -Bounds.x, Bounds.x);
  // Bounds.y limits z, so the defaults allow x from -13 to 13 and z from -17 to 17.
  p.z = std::clamp(p.z, -Bounds.y, Bounds.y);
  Target->SetPosition(p);
  // A released stick has no direction, so the worker keeps its last heading.
  if (glm::length(dir) > 1e-3f) {
    // Yaw is measured from +z: stick up gives 0, stick right gives atan2(1, 0), a quarter turn.
    glm::quat want = glm::quat(glm::vec3(0, std::atan2(dir.x, dir.z), 0));
    // At 0.02 s a frame covers 12 * 0.02 = 0.24 of the remaining turn. The cap stops frames longer
    // than 1/12 s from turning past the goal.
    Target->SetRotation(glm::slerp(Target->Rotation(), want, std::min(1.0f, TurnSpeed * dt)));
  }
}

}  // namespace Content
