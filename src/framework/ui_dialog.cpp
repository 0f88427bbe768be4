/*
 * Shows a dialog by activating its object, restarting its tweens and blocking the InputSystem,
 * then lifts that block on whichever of Hide, OnDisable or OnDestroy comes first. `_blocked`
 * remembers which system was blocked, so each Block gets one Unblock even if the override changes
 * in between.
 */
#include "framework/ui_dialog.h"

#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_tweens.h"

namespace GameFramework {

void UIDialogBase::SetInputSystem(InputSystem* input) { _inputOverride = input; }

bool UIDialogBase::IsShown() const { return GetGameObject() && GetGameObject()->ActiveInHierarchy(); }

void UIDialogBase::ShowDialog() {
  Engine::GameObject* go = GetGameObject();
  go->SetActive(true);
  if (_dialog) {
    _fadeTween.Kill();
    _dialog->Alpha = 0.0f;
    _fadeTween = Engine::Tweens::Fade(*_dialog, 1.0f, _showDuration);
  }
  Engine::Transform& t = _scaleTarget ? *_scaleTarget : GetTransform();
  _scaleTween.Kill();
  t.SetLocalScale(glm::vec3(_startScale));
  _scaleTween = Engine::Tweens::Scale(t, 1.0f, _showDuration).SetEase(_showEase);
  // A repeated show replays the animation but stops here, so one Release is enough.
  if (!_blockJoystick || _blocked) return;
  InputSystem* input = _inputOverride;
  if (!input)
    if (ServiceLocator* scene = GameSystems::SceneServices()) input = scene->Resolve<InputSystem>();
  if (!input) return;
  _blocked = input;
  _blockedLife = input->OnInput.Life();
  input->Block(this);
}

void UIDialogBase::Hide() {
  if (GetGameObject()) GetGameObject()->SetActive(false);
  Release();  // also when the object was already inactive
}

void UIDialogBase::Release() {
  InputSystem* input = _blocked;
  // Cleared before Unblock, so a second call, such as Hide's own after OnDisable has run, finds
  // null and does nothing.
  _blocked = nullptr;
  if (input && !_blockedLife.expired()) input->Unblock(this);
  _blockedLife.reset();
}

void UIDialogBase::OnDisable() {
  _scaleTween.Kill();
  _fadeTween.Kill();
  Release();
}

void UIDialogBase::OnDestroy() { Release(); }

}  // namespace GameFramework
