/*
 * Turns bus events into stored stage progress: a bought line sets the current stage, and a built
 * product raises the count of its own stage. Changes are written to the data, saved, and then
 * announced, so listeners are told after the save. Without the stage data nothing is counted or
 * switched.
 */
#include "stages/game_stages.h"

#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"

using GameFramework::GameEvents;

GameStages::GameStages(const GameStagesSettings* stagesSettings) : _stagesSettings(stagesSettings) {
  GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services();
  if (!services) return;
  _dataBase = services->Resolve<GameFramework::GameDataBase>();
  // Points into the database's own record, so the database must outlive this object.
  if (_dataBase) _stagesData = &_dataBase->StagesData();
  _events = services->Resolve<GameFramework::Events>();
  if (_events) {
    _events->Subscribe<GameEvents::AssembleLineBuy>(this, &GameStages::AssembleLineBuy);
    _events->Subscribe<GameEvents::ProductBuild>(this, &GameStages::ProductBuild);
  }
}

GameStages::~GameStages() {
  if (!_events) return;
  _events->Unsubscribe<GameEvents::AssembleLineBuy>(this, &GameStages::AssembleLineBuy);
  _events->Unsubscribe<GameEvents::ProductBuild>(this, &GameStages::ProductBuild);
}

GameStagesType GameStages::AssembleKeyName2StagesType(std::string_view keyName) {
  const Gameplay::AssemblyLineDefinition* line = Gameplay::FindAssemblyLineDefinition(keyName);
  return line ? line->stage : GameStagesType::bicycle;
}

void GameStages::AssembleLineBuy(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::AssembleLineBuy>(e);
  if (!record) return;
  SwitchStage(AssembleKeyName2StagesType(record->KeyName));
}

void GameStages::SwitchStage(GameStagesType stage) {
  // Returning early for the same stage avoids a needless save and a second NextStage event.
  if (!_stagesData || stage == _stagesData->CurStage) return;
  _stagesData->CurStage = stage;
  if (_dataBase) _dataBase->Save();
  if (_events) {
    GameEvents::NextStage next;
    next.Stage = stage;
    _events->SetEvent(std::move(next));
  }
}

void GameStages::ProductBuild(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::ProductBuild>(e);
  if (!record) return;
  CountProduct(record->Stage);
}

// The stage comes from the caller and need not be the current one; a stage without an entry is
// ignored.
void GameStages::CountProduct(GameStagesType stage) {
  if (!_stagesData) return;
  GameStageData* data = _stagesData->GetStageData(stage);
  if (!data) return;
  data->ProductCount += 1;
  if (_dataBase) _dataBase->Save();
  if (_events) {
    GameEvents::StageProgress progress;
    // Listeners receive a pointer to the live entry, not a snapshot of the count.
    progress.Data = data;
    _events->SetEvent(std::move(progress));
  }
  const GameStageSettings* settings = _stagesSettings ? _stagesSettings->GetStageSettings(stage) : nullptr;
  // Exactly equal: a stored count already past the threshold never completes the stage.
  if (!settings || data->ProductCount != settings->ProductCountNextStage) return;
  // The flag changes after the first save, so it needs its own. With a threshold of 5, the fifth
  // product sends StageProgress and then StageProgressDone; the sixth sends only StageProgress.
  data->IsStageDone = true;
  if (_dataBase) _dataBase->Save();
  if (_events) {
    GameEvents::StageProgressDone done;
    done.Data = data;
    _events->SetEvent(std::move(done));
  }
}
