#pragma once
// The HUD shell's dialogs and views: the stage progress widget, the build-tutorial message, the
// in-game dialog (coins, drop button, progress, tutorial) and the level start, done and fail
// dialogs. They are filled by GameUIPresenter; builders in game_ui.h make them.
#include <functional>
#include <string>

#include "framework/ui_dialog.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "stages/stage_progress_presenter.h"

namespace Engine {
class Button;
class Image;
class Text;
}  // namespace Engine

namespace GameUI {

struct DialogBaseModel {
  int PlayerCoinsCount = 0;
  int LevelNumber = 0;  ///< 0-based
};

struct DoneDialogModel {
  int CollectedCrystals = 0;
  int Multiplier = 0;
  int LevelCrystals = 0;
};

class StateProgressView : public Engine::Component {
 public:
  Engine::Image* _fromIcon = nullptr;
  Engine::Image* _toIcon = nullptr;
  Engine::Image* _progress = nullptr;  ///< horizontal fill
  Engine::Text* _textProgress = nullptr;
  Engine::Image* FromIcon() const { return _fromIcon; }
  Engine::Image* ToIcon() const { return _toIcon; }
  Engine::Image* Progress() const { return _progress; }
  Engine::Text* TextProgress() const { return _textProgress; }
};

/// The tutorial message panel inside the in-game dialog.
class BuildTutorial : public Engine::Component {
 public:
  std::function<void()> OnClose;        ///< the callback of the last Open
  Engine::Text* _message = nullptr;
  Engine::Text* Message() const { return _message; }
  /// Shows the panel and keeps `onClose`.
  void Open(std::function<void()> onClose);
  /// Hides the panel, then calls the kept callback, if any.
  void Close();
};

class InGameDialog : public GameFramework::UIDialog<DialogBaseModel>, public IStageProgressView {
 public:
  Engine::Signal<> OnDropItem;
  Engine::Button* _dropItemsButton = nullptr;
  Engine::Text* _coinsView = nullptr;
  StateProgressView* _stateProgress = nullptr;
  BuildTutorial* _tutorial = nullptr;
  BuildTutorial* TutorialMessage() const { return _tutorial; }

  /// Hooks the drop button's click to OnDropItem (the builder calls it once the fields are set).
  void Connect();
  void EnableDropButton(bool enabled);
  bool DropButtonShown() const;
  void SetCoins(int coins);
  void SetForceCoins(int coins);
  // IStageProgressView
  void ShowProgress() override;
  void HideProgress() override;
  /// Icons, the bar's fill limited to 0..1, and the text.
  void UpdateStateProgress(const StateProgressModel& model) override;
};

class LevelStartDialog : public GameFramework::UIDialog<DialogBaseModel> {
 public:
  Engine::Signal<> OnStartGame;
  Engine::Text* _levelNumber = nullptr;
  Engine::Button* _startGame = nullptr;
  /// Shows the dialog with "LEVEL {0}" for LevelNumber + 1.
  void Show(const DialogBaseModel& model) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class LevelDoneDialog : public GameFramework::UIDialog<DoneDialogModel> {
 public:
  Engine::Signal<> OnContinue;
  Engine::Button* _continueButton = nullptr;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class LevelFailDialog : public GameFramework::UIDialog<DialogBaseModel> {
 public:
  Engine::Signal<> OnRestartLevel;
  Engine::Button* _restartLevel = nullptr;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace GameUI
