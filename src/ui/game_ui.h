#pragma once
// The HUD: the scene component holding the level's dialogs, and its builder. Content places the
// whole HUD with BuildGameUI under its canvas and hands the GameUI's object to the level's
// systems, whose GameUIPresenter fills it.
#include "balance/upgrade_dialog_view.h"
#include "framework/ui_dialog.h"
#include "helpers/hire_helper_dialog_view.h"
#include "platform/core/component.h"
#include "stages/new_production_popup_view.h"
#include "ui/dialogs.h"

namespace Engine {
class Transform;
}

namespace GameUI {

class GameUI : public Engine::Component {
 public:
  LevelStartDialog* _startDialog = nullptr;
  class LevelDoneDialog* _levelDoneDialog = nullptr;
  class LevelFailDialog* _levelFailDialog = nullptr;
  InGameDialog* _ingameDialog = nullptr;
  Gameplay::Balance::UpgradeDialogView* _upgradeDialogView = nullptr;
  HireHelperDialogView* _hireHelperDialogView = nullptr;
  NewProductionPopupView* _newProductionPopup = nullptr;
  class SettingsPresenter* _settings = nullptr;  ///< the gear and its dialog

  LevelStartDialog* StartDialog() const { return _startDialog; }
  class LevelDoneDialog* LevelDoneDialog() const { return _levelDoneDialog; }
  class LevelFailDialog* LevelFailDialog() const { return _levelFailDialog; }
  InGameDialog* IngameDialog() const { return _ingameDialog; }
  Gameplay::Balance::UpgradeDialogView* UpgradeDialogView() const { return _upgradeDialogView; }
  HireHelperDialogView* HireDialogView() const { return _hireHelperDialogView; }
  NewProductionPopupView* ProductionPopup() const { return _newProductionPopup; }
  class SettingsPresenter* Settings() const { return _settings; }

  void Initialize() {}
  void ShowStartDialog(const DialogBaseModel&) {}
  /// Hides the start dialog, shows the in-game dialog.
  void ShowInGameDialog(const DialogBaseModel& model);
  /// Shows the level-done dialog, hides the in-game dialog.
  void ShowLevelDoneDialog(const DoneDialogModel& model);
  /// Shows the level-fail dialog, hides the in-game dialog.
  void ShowFailDialog(const DialogBaseModel& model);
};

/// The HUD's layout; reference units of the 1080 × 1920 canvas unless said otherwise. The top
/// 12 % (230 units) holds two rows: the coins at the top right, the stage bar centred below them
/// (side by side they would overlap on a portrait phone, whose canvas is 1080 wide). The
/// tutorial message sits under them, the drop button at the lower left, clear of the thumb.
struct GameUIDef {
  float topBandHeight = 232;          ///< the HUD's top band (12 % of the canvas height), kept clear of world labels
  glm::vec2 coinsSize{340, 96};       ///< the coins pill, 36 from the right, `coinsTop` from the top
  float coinsTop = 20;
  glm::vec2 stageBarSize{560, 76};    ///< the stage bar, centred, `stageBarTop` from the top
  float stageBarTop = 136;            ///< its end icons reach 12 above and below it
  float dropButtonSize = 190;         ///< the round drop button, 48 from the left, 300 up
  glm::vec2 tutorialSize{900, 260};   ///< the tutorial message panel, `tutorialTop` from the top
  float tutorialTop = 260;
  glm::vec2 stageDoneSize{960, 200};  ///< the "Stage complete!" ribbon, `stageDoneTop` from the top
  float stageDoneTop = 300;
  bool inGameShown = true;            ///< the in-game dialog is visible from the start
  bool startDialogShown = false;      ///< the start dialog waits for its start button
  NewProductionPopupDef popup;
  Gameplay::Balance::UpgradeDialogViewDef upgradeDialog;
};

/// Builds the HUD under `canvas` (a Canvas's transform): the in-game dialog, then the start,
/// done and fail dialogs, the upgrade dialog and the popup above it, all but the in-game dialog
/// hidden. The GameUI component sits on the returned object.
GameUI* BuildGameUI(Engine::Transform* canvas, const GameUIDef& def = {});

}  // namespace GameUI
