#pragma once
// Shows the current stage's progress in the HUD: "{0}/{1}" products and a bar from the stage's
// icon to the next stage's, and marks each stage done as it happens. The HUD's in-game dialog offers the widget through
// IStageProgressView (the HUD sits above the stages).
#include <string>

#include "framework/events.h"
#include "persistence/game_stages_data.h"
#include "stages/game_stages_settings.h"

/// What the HUD hands the progress widget.
struct StateProgressModel {
  std::string FromIcon;        ///< icon of the current stage
  std::string ToIcon;          ///< icon of the stage after it
  float Progress = 0;          ///< 0 to 1
  std::string StringProgress;  ///< "3/10"
};

/// What the HUD shows when a stage is done.
struct StageDoneModel {
  inline static const char* const Title = "Stage complete!";
  GameStagesType Stage = GameStagesType::unknown;
  std::string StageIcon;  ///< icon of the stage just done (empty without settings)
  std::string NextIcon;   ///< icon of the stage it opens (empty at the last)
};

/// The progress widget of the in-game dialog.
class IStageProgressView {
 public:
  virtual ~IStageProgressView() = default;
  virtual void ShowProgress() = 0;
  virtual void HideProgress() = 0;
  virtual void UpdateStateProgress(const StateProgressModel& model) = 0;
  /// A stage was just done: the moment that marks it (a banner, confetti, the bar's flash).
  virtual void ShowStageDone(const StageDoneModel& model) {}
};

class StageProgressPresenter {
 public:
  /// Resolves the bus from the global registry, subscribes and draws once. None of the
  /// arguments is owned; a missing one hides the widget.
  StageProgressPresenter(const GameStagesSettings* settings, GameStagesData* data, IStageProgressView* ui);
  ~StageProgressPresenter();
  StageProgressPresenter(const StageProgressPresenter&) = delete;
  StageProgressPresenter& operator=(const StageProgressPresenter&) = delete;

  /// Always draws the current stage, whatever stage an event was about.
  void UpdateView();
  /// The model for `count` products of a stage of `threshold`: count clamped to 0..threshold in
  /// the text, progress count ÷ threshold in 0..1 (0 for a threshold of 0 with no product).
  static StateProgressModel Model(const GameStageSettings& cur, const GameStageSettings& next, int count);

 private:
  void NextStage(const GameFramework::EventPtr& e);
  void StageProgress(const GameFramework::EventPtr& e);
  /// Once per stage done (the stages post it only for the product that completes one).
  void StageProgressDone(const GameFramework::EventPtr& e);

  const GameStagesSettings* _settings;
  GameStagesData* _data;
  IStageProgressView* _ui;
  GameFramework::Events* _events = nullptr;
};
