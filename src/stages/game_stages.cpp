#include "stages/game_stages.h"

#include "factory/assembly_line.h"
#include "framework/game_events.h"
#include "framework/game_settings.h"
#include "framework/game_systems.h"
#include "persistence/game_data_base.h"

using GameFramework::GameEvents;

namespace {
GameStages::ProductStageReader& Reader() {
  static GameStages::ProductStageReader reader;
  return reader;
}
}  // namespace

void GameStages::SetProductStageReader(ProductStageReader reader) { Reader() = std::move(reader); }

GameStages::GameStages() {
  GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services();
  if (!services) return;
  _dataBase = services->Resolve<GameFramework::GameDataBase>();
  if (_dataBase) _stagesData = &_dataBase->StagesData();
  if (auto* settings = services->Resolve<GameFramework::GameSettings>()) _stagesSettings = &settings->StagesSettings();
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
  if (keyName == "Bicycle Assembly Line") return GameStagesType::bicycle;
  if (keyName == "Motocycle Assembly Line") return GameStagesType::motorcycle;
  if (keyName == "OldCar Assembly Line") return GameStagesType::oldCar;
  return GameStagesType::bicycle;
}

void GameStages::AssembleLineBuy(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::AssembleLineBuy>(e);
  if (!record || !record->Line) return;
  SwitchStage(AssembleKeyName2StagesType(record->Line->KeyName()));
}

void GameStages::SwitchStage(GameStagesType stage) {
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
  if (!record || !Reader()) return;
  CountProduct(Reader()(record->Product));
}

void GameStages::CountProduct(GameStagesType stage) {
  if (!_stagesData) return;
  GameStageData* data = _stagesData->GetStageData(stage);
  if (!data) return;
  data->ProductCount += 1;
  if (_dataBase) _dataBase->Save();
  if (_events) {
    GameEvents::StageProgress progress;
    progress.Data = data;
    _events->SetEvent(std::move(progress));
  }
  const GameStageSettings* settings = _stagesSettings ? _stagesSettings->GetStageSettings(stage) : nullptr;
  // Exactly equal: a stored count already past the threshold never completes the stage.
  if (!settings || data->ProductCount != settings->ProductCountNextStage) return;
  data->IsStageDone = true;
  if (_dataBase) _dataBase->Save();
  if (_events) {
    GameEvents::StageProgressDone done;
    done.Data = data;
    _events->SetEvent(std::move(done));
  }
}
