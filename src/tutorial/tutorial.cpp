#include "tutorial/tutorial.h"

#include <cmath>

#include "clients/shop_sell_point.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "stages/game_stages.h"
#include "tutorial/tutorial_steps.h"
#include "ui/game_ui_presenter.h"

namespace Tutorials {

using GameFramework::GameEvents;

namespace {
constexpr const char* kBuildMessage = "BuildMessage";
}

void Tutorial::ResolveServices() {
  if (_events && _playerData && _dataBase) return;
  if (auto* services = GameFramework::GameSystems::Services()) {
    _events = services->Resolve<GameFramework::Events>();
    _playerData = services->Resolve<GameFramework::PlayerData>();
    _dataBase = services->Resolve<GameFramework::GameDataBase>();
  }
}

void Tutorial::Start() {
  ResolveServices();
  if (_events && !FullParkDone() && !_parkSubscribed) {
    _events->Subscribe<GameEvents::ParkZoneProductsCount>(this, &Tutorial::ParkZoneProductsCount);
    _parkSubscribed = true;
  }
  // A line bought in this launch starts the sequence when its popup closes; one restored open
  // starts it here, if it was never played through and the factory is still at its beginning
  // (not a later stage, nothing built: a save from before the record kept it, or a preset).
  if (_assemblyLine && !_assemblyLine->FistActivation() && !MainDone() && FactoryAtSequenceStart()) {
    _resumeWaiting = true;
    StartRoutine(ResumeWhenFree());
  }
}

void Tutorial::OnDestroy() {
  if (_events && _parkSubscribed) _events->Unsubscribe<GameEvents::ParkZoneProductsCount>(this, &Tutorial::ParkZoneProductsCount);
  // The line may go first (a scene torn down in any order): its signal's life says so.
  if (_assemblyLine && _paySubscribed && !_payLife.expired()) _assemblyLine->OnProductInShop.Remove(_payLink);
}

bool Tutorial::MainDone() const { return _playerData && _playerData->MainTutorialDone; }
bool Tutorial::FullParkDone() const { return _playerData && _playerData->FullParkTutorialDone; }

bool Tutorial::FactoryAtSequenceStart() const {
  if (!_dataBase || !_assemblyLine) return false;
  GameStagesData& stages = _dataBase->StagesData();
  const GameStagesType stage = GameStages::AssembleKeyName2StagesType(_assemblyLine->KeyName());
  if (stages.CurStage != stage) return false;
  const GameStageData* data = stages.GetStageData(stage);
  return data && !data->IsStageDone && data->ProductCount == 0;
}

bool Tutorial::JoystickHeld() const {
  auto* scene = GameFramework::GameSystems::SceneServices();
  auto* input = scene ? scene->Resolve<GameFramework::InputSystem>() : nullptr;
  return input && input->IsBlocked();
}

Engine::Task Tutorial::ResumeWhenFree() {
  // The line rises first; a dialog or a camera shot that holds the joystick goes first.
  co_await Engine::WaitUntil([this] { return (!_assemblyLine || _assemblyLine->IsOpened()) && !JoystickHeld(); });
  _resumeWaiting = false;
  if (MainDone() || !FactoryAtSequenceStart()) co_return;
  StartTutorial();
}

const char* Tutorial::RunningName() const {
  for (int i = kMaxRunning - 1; i >= 0; --i)
    if (_running[static_cast<std::size_t>(i)]) return _running[static_cast<std::size_t>(i)];
  return "none";
}

void Tutorial::Running(const char* name, bool on) {
  if (on) {
    for (auto& slot : _running)
      if (!slot) {
        slot = name;
        return;
      }
    return;
  }
  for (int i = kMaxRunning - 1; i >= 0; --i)
    if (_running[static_cast<std::size_t>(i)] == name) {
      // Keep the order of the others: the last started stays last.
      for (int k = i; k + 1 < kMaxRunning; ++k) _running[static_cast<std::size_t>(k)] = _running[static_cast<std::size_t>(k + 1)];
      _running[kMaxRunning - 1] = nullptr;
      return;
    }
}

void Tutorial::PostStart(int number) {
  if (!_events) return;
  GameEvents::StartTutorial record;
  record.TutorialNumber = number;
  _events->SetEvent(record);
}

void Tutorial::PostEnd(int number) {
  if (!_events) return;
  GameEvents::EndTutorial record;
  record.TutorialNumber = number;
  _events->SetEvent(record);
}

// --- the guides' board -----------------------------------------------------------------------

int Tutorial::BeginGuide(glm::vec3 target) {
  const int id = _nextGuideId++;
  if (_guideCount < kMaxRunning) _guides[static_cast<std::size_t>(_guideCount++)] = {id, target};
  ShowTopGuide();
  return id;
}

void Tutorial::EndGuide(int id) {
  for (int i = 0; i < _guideCount; ++i)
    if (_guides[static_cast<std::size_t>(i)].id == id) {
      for (int k = i; k + 1 < _guideCount; ++k) _guides[static_cast<std::size_t>(k)] = _guides[static_cast<std::size_t>(k + 1)];
      --_guideCount;
      break;
    }
  ShowTopGuide();
}

bool Tutorial::GuideShown(int id) const { return _guideCount > 0 && _guides[static_cast<std::size_t>(_guideCount - 1)].id == id; }

void Tutorial::ShowTopGuide() {
  if (_guideCount == 0) {
    if (_targetArrow) _targetArrow->SetActive(false);
    if (_targetPointer) _targetPointer->SetActive(false);
    return;
  }
  if (_targetArrow) {
    _targetArrow->GetTransform().SetPosition(_guides[static_cast<std::size_t>(_guideCount - 1)].target);
    _targetArrow->SetActive(true);
  }
}

// --- the sequences ---------------------------------------------------------------------------

void Tutorial::StartTutorial() {
  // The line's popup may close in the frame the line opens, before this component has started.
  ResolveServices();
  if (MainDone() || _mainRunning) return;  // played once; a kept record says it was
  if (auto* scene = GameFramework::GameSystems::SceneServices()) _uiPresenter = scene->Resolve<GameUI::GameUIPresenter>();
  if (_assemblyLine && !_paySubscribed) {
    // The line's first product into its warehouse from now on: on a line bought in this launch
    // the first it ever made, on one restored open the first since the sequence started.
    _payLink = _assemblyLine->OnProductInShop.Add([this] { PayTutorial(); }, this);
    _payLife = _assemblyLine->OnProductInShop.Life();
    _paySubscribed = true;
  }
  _mainRunning = true;
  StartRoutine(MainSequence());
}

Engine::Task Tutorial::MainSequence() {
  co_await Engine::WaitSeconds(_startDelay);
  _tutorialNumber = 0;
  for (TutorialStep* step : _steps) {
    if (!step) continue;
    PostStart(_tutorialNumber);
    Running(step->StepName(), true);
    co_await step->StepProc(this, nullptr);
    Running(step->StepName(), false);
    PostEnd(_tutorialNumber);
    ++_tutorialNumber;
  }
  if (_playerData) {
    _playerData->MainTutorialDone = true;
    _playerData->OnDataChanges.Invoke();  // kept at once: a restart must not play it again
  }
  _mainRunning = false;
  co_await Engine::NextFrame();
}

void Tutorial::PayTutorial() {
  if (!_paySubscribed) return;
  _paySubscribed = false;
  if (_assemblyLine) _assemblyLine->OnProductInShop.Remove(_payLink);
  PostStart(_tutorialNumber);
  StartRoutine(PayProc());
}

Engine::Task Tutorial::PayProc() {
  if (_pay) {
    bool ended = false;
    Running(_pay->StepName(), true);
    co_await _pay->StepProc(this, [&ended] { ended = true; });
    Running(_pay->StepName(), false);
    if (!ended) co_return;
  }
  co_await BuildMessageProc();
}

Engine::Task Tutorial::BuildMessageProc() {
  co_await Engine::WaitSeconds(1.0f);
  PostStart(_tutorialNumber);
  ++_tutorialNumber;
  if (!_uiPresenter) co_return;
  Running(kBuildMessage, true);
  _uiPresenter->OpenBuildTutorialMessage([this] {
    Running(kBuildMessage, false);
    PostEnd(_tutorialNumber);
    ++_tutorialNumber;
  });
}

void Tutorial::ParkZoneProductsCount(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::ParkZoneProductsCount>(e);
  if (!record || record->FreePlaceCount != 0 || FullParkDone()) return;
  // Every change of a full row reports 0 again: one guide at a time.
  if (_fullParkRunning || !record->SellPoint) return;
  FullParkZone(record->SellPoint->SensorTransform());
}

void Tutorial::FullParkZone(Engine::Transform* target) {
  ResolveServices();
  if (_fullParkRunning) return;
  _fullParkRunning = true;
  PostStart(_tutorialNumber);
  StartRoutine(FullParkProc(target));
}

Engine::Task Tutorial::FullParkProc(Engine::Transform* target) {
  if (_fullPark) {
    _fullPark->PayPoint = target;
    Running(_fullPark->StepName(), true);
    co_await _fullPark->StepProc(this, nullptr);
    Running(_fullPark->StepName(), false);
  }
  if (_playerData) _playerData->FullParkTutorialDone = true;  // reaches the store with the next save
  _fullParkRunning = false;
  PostEnd(_tutorialNumber);
  ++_tutorialNumber;
}

void Tutorial::StartRepairMoveTutor() {
  ResolveServices();
  PostStart(_tutorialNumber);
  StartRoutine(RepairProc());
}

Engine::Task Tutorial::RepairProc() {
  if (_repair) {
    Running(_repair->StepName(), true);
    co_await _repair->StepProc(this, nullptr);
    Running(_repair->StepName(), false);
  }
  PostEnd(_tutorialNumber);
  ++_tutorialNumber;
}

// --- the arrow's motion ----------------------------------------------------------------------

void TargetArrowMotion::Awake() {
  if (!_visual) return;
  _baseScale = _visual->LocalScale();
  _baseHeight = _visual->LocalPosition().y;
}

void TargetArrowMotion::OnEnable() { _time = 0.0f; }

void TargetArrowMotion::Update() {
  if (!_visual) return;
  _time += Engine::Time::Delta();
  const float phase = _bobPeriod > 0.0f ? _time / _bobPeriod * 6.2831853f : 0.0f;
  const float wave = 0.5f + 0.5f * std::sin(phase);
  glm::vec3 p = _visual->LocalPosition();
  p.y = _baseHeight + _bobHeight * wave;
  _visual->SetLocalPosition(p);
  // The pulse is at its widest as the arrow comes down onto its place.
  _visual->SetLocalScale(_baseScale * (1.0f + _pulse * (1.0f - wave)));
}

}  // namespace Tutorials
