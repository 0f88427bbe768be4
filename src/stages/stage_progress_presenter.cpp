/*
 * Redraws the HUD's stage bar when the bus reports a new stage or progress. Those events are only
 * triggers: UpdateView reads the current stage and count afresh, looks up the settings of that
 * stage and the next, and hands Model's result to the view. A finished stage takes its own path,
 * from the event's data to ShowStageDone. The settings, data and view are kept as plain pointers
 * and must outlive the presenter.
 */
#include "stages/stage_progress_presenter.h"

#include <algorithm>
#include <cmath>

#include "framework/game_events.h"
#include "framework/game_systems.h"

using GameFramework::GameEvents;

StageProgressPresenter::StageProgressPresenter(const GameStagesSettings* settings, GameStagesData* data,
                                               IStageProgressView* ui)
    : _settings(settings), _data(data), _ui(ui) {
  // Without a registry or bus the presenter still draws once below, but no event will refresh it.
  if (GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services())
    _events = services->Resolve<GameFramework::Events>();
  if (_events) {
    _events->Subscribe<GameEvents::NextStage>(this, &StageProgressPresenter::NextStage);
    _events->Subscribe<GameEvents::StageProgress>(this, &StageProgressPresenter::StageProgress);
    _events->Subscribe<GameEvents::StageProgressDone>(this, &StageProgressPresenter::StageProgressDone);
  }
  UpdateView();
}

StageProgressPresenter::~StageProgressPresenter() {
  if (!_events) return;
  // The subscriptions were made with this object's address, so each one needs its counterpart here
  // before the object goes.
  _events->Unsubscribe<GameEvents::NextStage>(this, &StageProgressPresenter::NextStage);
  _events->Unsubscribe<GameEvents::StageProgress>(this, &StageProgressPresenter::StageProgress);
  _events->Unsubscribe<GameEvents::StageProgressDone>(this, &StageProgressPresenter::StageProgressDone);
}

void StageProgressPresenter::NextStage(const GameFramework::EventPtr&) { UpdateView(); }
void StageProgressPresenter::StageProgress(const GameFramework::EventPtr&) { UpdateView(); }

void StageProgressPresenter::StageProgressDone(const GameFramework::EventPtr& e) {
  const auto* done = GameFramework::As<GameEvents::StageProgressDone>(e);
  if (!_ui || !done || !done->Data) return;
  StageDoneModel model;
  model.Stage = done->Data->StageType;
  // The finished stage comes from the event, so the icons do not depend on whether CurStage has
  // moved on yet.
  if (const GameStageSettings* cur = _settings ? _settings->GetStageSettings(model.Stage) : nullptr) {
    model.StageIcon = cur->StageIcon;
    // A found cur implies that _settings is set. If the next stage has no entry, NextIcon stays
    // empty.
    if (const GameStageSettings* next = _settings->GetStageSettings(cur->NextStageType)) model.NextIcon = next->StageIcon;
  }
  _ui->ShowStageDone(model);
}

StateProgressModel StageProgressPresenter::Model(const GameStageSettings& cur, const GameStageSettings& next,
                                                 int count) {
  // A negative threshold counts as 0, because std::clamp needs its lower bound not above the upper
  // one.
  const int n = std::max(cur.ProductCountNextStage, 0);
  StateProgressModel model;
  model.FromIcon = cur.StageIcon;
  model.ToIcon = next.StageIcon;
  model.StringProgress = std::to_string(std::clamp(count, 0, n)) + "/" + std::to_string(n);
  // 0 ÷ 0 would be no number at all: an empty bar.
  const float p = static_cast<float>(count) / static_cast<float>(n);
  // NaN is tested first because clamp would let it through. A positive count over 0 gives
  // infinity, which clamps to a full bar.
  model.Progress = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
  return model;
}

void StageProgressPresenter::UpdateView() {
  if (!_ui) return;
  const GameStageSettings* cur = _settings && _data ? _settings->GetStageSettings(_data->CurStage) : nullptr;
  const GameStageSettings* next = cur ? _settings->GetStageSettings(cur->NextStageType) : nullptr;
  const GameStageData* data = _data ? _data->GetCurStageData() : nullptr;
  // A stage with no successor in the settings has no end icon to draw, so the widget is hidden
  // just as when data is missing.
  if (!cur || !next || !data) {
    _ui->HideProgress();
    return;
  }
  _ui->ShowProgress();
  _ui->UpdateStateProgress(Model(*cur, *next, data->ProductCount));
}
