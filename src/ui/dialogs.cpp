/*
 * Puts game state on the HUD's views and turns button clicks into signals. Setters write models
 * into labels, icons and the fill bar, while two timed effects, the bar's flash and the stage-done
 * banner, are started by a call and then advanced frame by frame in Update. ShowStageDone starts
 * both. The level dialogs hook their button on enable and unhook it on disable, so a button field
 * has to be set before its dialog is enabled.
 */
#include "ui/dialogs.h"

#include <algorithm>
#include <cmath>

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/confetti.h"
#include "platform/tween/easing.h"
#include "platform/ui/canvas.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace GameUI {

namespace {
void SetActive(Engine::Component* c, bool active) {
  if (c) c->GetGameObject()->SetActive(active);
}
/// Hooks a button while its dialog is enabled (once, whatever the enables).
void Hook(Engine::Button* button, const void* key, std::function<void()> f) {
  if (!button) return;
  button->OnClick.RemoveKey(key);
  button->OnClick.Add(std::move(f), key);
}
void Unhook(Engine::Button* button, const void* key) {
  if (button) button->OnClick.RemoveKey(key);
}
}  // namespace

void BuildTutorial::Open(std::function<void()> onClose) {
  OnClose = std::move(onClose);
  GetGameObject()->SetActive(true);
}

void BuildTutorial::Close() {
  // Hidden before the callback runs, so a callback that calls Open leaves the panel visible.
  GetGameObject()->SetActive(false);
  if (OnClose) {
    auto f = OnClose;  // the callback may open the panel again
    f();
  }
}

void InGameDialog::Connect() { Hook(_dropItemsButton, this, [this] { OnDropItem.Invoke(); }); }

void InGameDialog::EnableDropButton(bool enabled) { SetActive(_dropItemsButton, enabled); }

bool InGameDialog::DropButtonShown() const {
  return _dropItemsButton && _dropItemsButton->GetGameObject()->ActiveSelf();
}

void InGameDialog::SetCoins(int coins) {
  if (_coinsView) _coinsView->SetText(std::to_string(coins));
}

void InGameDialog::SetForceCoins(int coins) { SetCoins(coins); }

void InGameDialog::ShowProgress() { SetActive(_stateProgress, true); }
void InGameDialog::HideProgress() { SetActive(_stateProgress, false); }

void InGameDialog::UpdateStateProgress(const StateProgressModel& model) {
  if (!_stateProgress) return;
  Kit::SetIcon(_stateProgress->_fromIcon, model.FromIcon);
  Kit::SetIcon(_stateProgress->_toIcon, model.ToIcon);
  if (_stateProgress->_progress) _stateProgress->_progress->SetFillAmount(std::clamp(model.Progress, 0.0f, 1.0f));
  if (_stateProgress->_textProgress) _stateProgress->_textProgress->SetText(model.StringProgress);
}

void InGameDialog::ShowStageDone(const StageDoneModel& model) {
  if (_stageDone) _stageDone->Show(model);
  // Flashing a bar that is not active would leave `_flashTime` at 0 with no Update to carry it on,
  // and it would blink late, when the bar next appears.
  if (_stateProgress && _stateProgress->GetGameObject()->ActiveInHierarchy()) _stateProgress->Flash();
}

void StateProgressView::Flash() {
  // Saved only when no flash is running: a restart halfway through a blink would otherwise take
  // the blended colour for the bar's own.
  if (_flashTime < 0 && _progress) _fillColor = _progress->Color;
  _flashTime = 0;
}

void StateProgressView::Update() {
  if (_flashTime < 0) return;
  _flashTime += Engine::Time::Delta();
  if (_flashTime >= _flashDuration) {
    EndFlash();
    return;
  }
  // Three blinks of the fill, and a swell of the bar that dies away.
  const float t = _flashTime / std::max(_flashDuration, 0.01f);
  // Goes from 0 to 1 and back, with peaks at t = 1/6, 1/2 and 5/6, and is 0 again at t = 1.
  const float blink = 0.5f - 0.5f * std::cos(t * 6.0f * 3.14159265f);
  if (_progress) _progress->Color = glm::mix(_fillColor, _flashColor, blink);
  // At t = 1/6 the scale is 1 + 0.12 * 5/6 = 1.10, at t = 1/2 it dips to 0.94, and at t = 1 it is
  // back to 1.
  const float swell = 1.0f + 0.12f * std::sin(t * 3.14159265f * 3.0f) * (1.0f - t);
  GetTransform().SetLocalScale(glm::vec3(swell, swell, 1.0f));
}

void StateProgressView::OnDisable() { EndFlash(); }

void StateProgressView::EndFlash() {
  // Before the first flash `_fillColor` is still its default white, which must not reach the bar.
  if (_flashTime < 0) return;
  _flashTime = -1;
  if (_progress) _progress->Color = _fillColor;
  GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void StageDoneBanner::Show(const StageDoneModel& model) {
  Kit::SetIcon(_stageIcon, model.StageIcon);
  Kit::SetIcon(_nextIcon, model.NextIcon);
  // The icon's parent is its badge, so a stage with no next icon loses the whole circle, not just
  // the picture.
  if (_nextIcon) _nextIcon->GetTransform().Parent()->GetGameObject()->SetActive(!model.NextIcon.empty());
  if (_title) _title->SetText(StageDoneModel::Title);
  _time = 0;
  ++_shown;
  GetGameObject()->SetActive(true);
  if (_group) _group->Alpha = 1;
  if (_ribbon) _ribbon->SetLocalScale(glm::vec3(0.4f, 0.4f, 1.0f));
  if (_confetti) _confetti->Burst();
}

bool StageDoneBanner::IsShown() const { return GetGameObject()->ActiveInHierarchy(); }

// With the default durations the ribbon grows until 0.35 s, holds until 2.75 s and fades until
// 3.15 s, then the banner turns itself off. OutBack overshoots, so the ribbon briefly passes full
// size before it settles at 1.
void StageDoneBanner::Update() {
  _time += Engine::Time::Delta();
  const float grow = std::clamp(_time / std::max(_growDuration, 0.01f), 0.0f, 1.0f);
  const float k = 0.4f + 0.6f * Engine::EaseValue(Engine::Ease::OutBack, grow);
  if (_ribbon) _ribbon->SetLocalScale(glm::vec3(k, k, 1.0f));
  const float fadeStart = _growDuration + _holdDuration;
  const float fade = std::clamp((_time - fadeStart) / std::max(_fadeDuration, 0.01f), 0.0f, 1.0f);
  if (_group) _group->Alpha = 1.0f - fade;
  if (fade >= 1.0f) GetGameObject()->SetActive(false);
}

void LevelStartDialog::Show(const DialogBaseModel& model) {
  ShowDialog();
  if (_levelNumber) _levelNumber->SetText("LEVEL " + std::to_string(model.LevelNumber + 1));
}

void LevelStartDialog::OnEnable() { Hook(_startGame, this, [this] { OnStartGame.Invoke(); }); }
void LevelStartDialog::OnDisable() {
  Unhook(_startGame, this);
  UIDialog::OnDisable();
}

void LevelDoneDialog::OnEnable() { Hook(_continueButton, this, [this] { OnContinue.Invoke(); }); }
void LevelDoneDialog::OnDisable() {
  Unhook(_continueButton, this);
  UIDialog::OnDisable();
}

void LevelFailDialog::OnEnable() { Hook(_restartLevel, this, [this] { OnRestartLevel.Invoke(); }); }
void LevelFailDialog::OnDisable() {
  Unhook(_restartLevel, this);
  UIDialog::OnDisable();
}

}  // namespace GameUI
