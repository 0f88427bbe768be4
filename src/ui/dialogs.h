#pragma once
// The HUD shell's dialogs and views: the stage progress widget, the build-tutorial message, the
// in-game dialog (coins, drop button, progress, tutorial) and the level start, done and fail
// dialogs. They are filled by GameUIPresenter; builders in game_ui.h make them.
#include <functional>

#include <glm/glm.hpp>
#include <string>

#include "framework/ui_dialog.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "stages/stage_progress_presenter.h"

namespace Engine {
class Button;
class CanvasGroup;
class Confetti;
class Image;
class Text;
class Transform;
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
  float _flashDuration = 1.2f;         ///< seconds the bar flashes when its stage is done
  glm::vec4 _flashColor{1.0f, 0.86f, 0.30f, 1.0f};
  Engine::Image* FromIcon() const { return _fromIcon; }
  Engine::Image* ToIcon() const { return _toIcon; }
  Engine::Image* Progress() const { return _progress; }
  Engine::Text* TextProgress() const { return _textProgress; }

  /// The bar pulses and its fill blinks gold for `_flashDuration`, then looks as before.
  void Flash();
  bool IsFlashing() const { return _flashTime >= 0; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void EndFlash();
  float _flashTime = -1;  ///< seconds into the flash; < 0: none
  glm::vec4 _fillColor{1.0f};
};

/// "Stage complete!" over the play: a ribbon with the stage's icon and the next one's grows in,
/// confetti flies, and after a while it fades and goes. Presses pass through to the joystick.
class StageDoneBanner : public Engine::Component {
 public:
  Engine::CanvasGroup* _group = nullptr;   ///< faded out at the end
  Engine::Transform* _ribbon = nullptr;    ///< grows in
  Engine::Image* _stageIcon = nullptr;
  Engine::Image* _nextIcon = nullptr;
  Engine::Text* _title = nullptr;
  Engine::Confetti* _confetti = nullptr;
  float _growDuration = 0.35f;  ///< seconds
  float _holdDuration = 2.4f;   ///< seconds at full size
  float _fadeDuration = 0.4f;   ///< seconds

  /// Shows the banner for a stage done (again from the start when it is still up).
  void Show(const StageDoneModel& model);
  bool IsShown() const;
  /// Banners shown since the level started.
  int ShownCount() const { return _shown; }

 protected:
  void Update() override;

 private:
  float _time = 0;
  int _shown = 0;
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
  StageDoneBanner* _stageDone = nullptr;
  BuildTutorial* TutorialMessage() const { return _tutorial; }
  StageDoneBanner* StageDone() const { return _stageDone; }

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
  /// The banner with confetti, and the bar flashes.
  void ShowStageDone(const StageDoneModel& model) override;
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
