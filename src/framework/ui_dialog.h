#pragma once
// The base of every dialog (HUD shell, upgrades, helper hiring, new-production popup). It lives
// in the framework because the upgrade dialog (balance) and the hire dialog (helpers) sit below
// the HUD.
//
// Show activates the dialog's object, grows it from `_startScale` to 1 over `_showDuration`
// with `_showEase` and fades its canvas group in from 0. While a dialog is shown the scene's
// InputSystem is blocked: the worker stops at once and joystick drags are ignored until every
// shown dialog has been hidden. Hide deactivates the object at once.
#include <memory>

#include "platform/core/component.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"

namespace Engine {
class CanvasGroup;
}

namespace GameFramework {

class InputSystem;

class UIDialogBase : public Engine::Component {
 public:
  float _startScale = 0.7f;                  ///< scale the dialog grows from [Limit: >= 0]
  float _showDuration = 0.3f;                ///< seconds of the show animation [Limit: >= 0]
  Engine::Ease _showEase = Engine::Ease::OutBack;
  Engine::CanvasGroup* _dialog = nullptr;    ///< optional: faded in when shown (same object or a child)
  Engine::Transform* _scaleTarget = nullptr; ///< what grows in; null: the dialog's own object (a
                                             ///< full-screen backdrop stays put while its card grows)
  bool _blockJoystick = true;                ///< while shown the gameplay joystick moves nothing

  /// Deactivates the dialog's object at once (which releases the joystick).
  virtual void Hide();
  /// The dialog's object is active in the scene.
  bool IsShown() const;
  /// The input system to block; by default the scene registry's, resolved at each show.
  void SetInputSystem(InputSystem* input);

 protected:
  /// The base show; subclasses call it first, then fill their widgets.
  void ShowDialog();
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Release();
  InputSystem* _inputOverride = nullptr;
  InputSystem* _blocked = nullptr;
  std::weak_ptr<const void> _blockedLife;  ///< expires with the input system
  Engine::Tween _scaleTween, _fadeTween;
};

/// A dialog shown with a model of type TModel.
template <class TModel>
class UIDialog : public UIDialogBase {
 public:
  using Model = TModel;
  virtual void Show(const TModel& model) {
    (void)model;
    ShowDialog();
  }
};

}  // namespace GameFramework
