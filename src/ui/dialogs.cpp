#include "ui/dialogs.h"

#include <algorithm>

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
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
