#pragma once
// The settings of the HUD: a gear button at the top left (clear of the coins at the top right
// and the stage bar in the middle) opens a dialog with a sound and a haptics switch and a close
// button. SettingsPresenter joins them to the player's settings of the global registry.
#include <glm/glm.hpp>

#include "framework/ui_dialog.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace Engine {
class Button;
class Text;
class Toggle;
class Transform;
}  // namespace Engine

namespace GameUI {

class PlayerSettings;

struct SettingsModel {
  bool SoundEnabled = true;
  bool HapticsEnabled = true;
};

class SettingsDialogView : public GameFramework::UIDialog<SettingsModel> {
 public:
  Engine::Signal<bool> OnSoundToggle;
  Engine::Signal<bool> OnHapticsToggle;
  Engine::Signal<> OnButtonClose;
  Engine::Toggle* _soundToggle = nullptr;
  Engine::Toggle* _hapticsToggle = nullptr;
  Engine::Text* _soundState = nullptr;    ///< "ON" / "OFF" beside the switch
  Engine::Text* _hapticsState = nullptr;
  Engine::Button* _buttonClose = nullptr;

  /// Shows the dialog with the switches set to the model (without raising the toggles' events).
  void Show(const SettingsModel& model) override;
  /// Hooks the widgets' events to the view's (the builder calls it once the fields are set).
  void Connect();

 private:
  void SetStates(const SettingsModel& model);
};

/// Joins the gear, the dialog and the settings: the gear shows the dialog with the current
/// settings, each switch sets its setting, the close button hides the dialog.
class SettingsPresenter : public Engine::Component {
 public:
  SettingsPresenter(Engine::Button* gear, SettingsDialogView* view) : _gear(gear), _view(view) {}
  /// The settings it acts on; when not set, those of the global registry (resolved when enabled).
  void SetSettings(PlayerSettings* settings) { _settings = settings; }
  SettingsDialogView* View() const { return _view; }
  Engine::Button* Gear() const { return _gear; }
  void OpenSettings();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Button* _gear;
  SettingsDialogView* _view;
  PlayerSettings* _settings = nullptr;
  bool _subscribed = false;
};

/// Sizes in reference units of the 1080 × 1920 canvas.
struct SettingsUIDef {
  float gearSize = 96;               ///< the round gear button, as tall as the coins pill
  glm::vec2 gearOffset{36, -20};     ///< from the top-left corner (x right, y up)
  glm::vec2 dialogSize{920, 580};    ///< the dialog's card, centred on the screen
};

/// Builds the gear on `hud` (the in-game dialog's root) and the settings dialog on `dialogs`
/// (the HUD root, above the in-game dialog); the presenter sits on the gear.
SettingsPresenter* BuildSettingsUI(Engine::Transform* hud, Engine::Transform* dialogs, const SettingsUIDef& def = {});

}  // namespace GameUI
