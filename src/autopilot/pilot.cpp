#include "autopilot/pilot.h"

#include "arcade/actor_stock_items_loader.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace Autopilot {

using IdleArcadeFramework::ActorStockItemsLoader;

namespace {
/// Whether the game holds the stick (a help camera shot shows something away from the worker).
bool StickHeld() {
  GameFramework::ServiceLocator* scene = GameFramework::GameSystems::SceneServices();
  GameFramework::InputSystem* input = scene ? scene->Resolve<GameFramework::InputSystem>() : nullptr;
  return input && input->IsBlocked();
}
}  // namespace

Pilot::Pilot(Engine::World& world, std::uint64_t seed, const PilotSettings& settings)
    : _world(world),
      _settings(settings),
      _random(seed ^ 0x5eed'a11e'0f1f'ac70ull),
      _progress(world, _settings.progress),
      _arrow(world),
      _thumb(world),
      _walk(_settings, _random) {
  _situation.Reserve(kExpectedPlaces);
}

// --- what the worker carries --------------------------------------------------------------

int Pilot::Carried(GameItemsType type) const {
  ActorStockItemsLoader* w = _view.Worker();
  if (!w) return 0;
  int n = 0;
  for (auto* item : w->LoadedItems())
    if (item && item->ItemType() == type) ++n;
  return n;
}

int Pilot::CarriedTotal() const {
  ActorStockItemsLoader* w = _view.Worker();
  return w ? w->Count() : 0;
}

int Pilot::Capacity() const {
  ActorStockItemsLoader* w = _view.Worker();
  return w ? static_cast<int>(w->_loadMaxCount) : 0;
}

// --- the frame ----------------------------------------------------------------------------

void Pilot::Tick() {
  const double now = _world.TimeSinceStart();
  if (_world.ActiveSceneName() != _sceneName || now >= _nextRefresh) {
    if (_world.ActiveSceneName() != _sceneName) {
      _sceneName = _world.ActiveSceneName();
      _goal = Goal::None;
      _thumb.Forget();
      _emptyStations.Reset();
    }
    _view.Refresh(_world);
    _nextRefresh = now + _settings.refreshPeriod;
  }
  if (!_view.Worker() || !_view.Stick()) return;

  if (_thumb.FinishTap()) return;  // a tap on a HUD button: down one frame, up the next
  _progress.Tick();
  if (_progress.DialogShowing()) {  // it holds the joystick: tap its buttons, nothing else
    glm::vec2 at{0.0f};
    if (_thumb.Down()) _thumb.Release();  // the tap comes next frame, with the thumb lifted
    else if (_progress.TapDue(&at)) _thumb.Tap(at);
    return;
  }
  glm::vec2 messageAt{0.0f};
  if (_arrow.MessageShowing()) {  // the build message: read it, then close it as a player does
    if (_thumb.Down()) _thumb.Release();
    else if (_arrow.MessageTapDue(&messageAt)) _thumb.Tap(messageAt);
    return;
  }
  if (StickHeld()) {  // a camera shot: watch it with the thumb lifted, as a player does
    if (_thumb.Down()) _thumb.Release();
    return;
  }
  if (now >= _nextDecision) {
    Decide();
    _nextDecision = now + _settings.decisionPeriod;
  }
  Work();
}

// --- deciding -----------------------------------------------------------------------------

void Pilot::Decide() {
  const double now = _world.TimeSinceStart();
  _emptyStations.Note(_view.Zones(), now);
  if (_goal == Goal::StepOff) return;  // walk off first, then choose anew
  // Keep working where we stand while the place still serves us.
  if (_onPlace && _goal != Goal::None && _goal != Goal::Drop) return;
  const Goal before = _goal;
  const int beforeIndex = _goalIndex;
  const ProgressPlace beforePlace = _goalPlace;
  const PlaceGoal* beforeGoal = _placeGoal;
  ReadSituation(_view, _emptyStations, now, _settings.starvingCap, &_situation);
  GoalChoice choice;
  if (ChooseGoal(_situation, _settings, {.progress = &_progress, .cargo = &_cargo, .arrow = &_arrow, .hire = &_progress.Hiring()}, &choice) != GoalRule::None)
    Adopt(choice);
  else
    _goal = Goal::None;
  // A goal of its own whose place was not chosen gives its visit up.
  if (_goal != Goal::Progress || _placeGoal != &_progress) _progress.EndVisit();
  if (_goal != Goal::Progress || _placeGoal != &_arrow) _arrow.EndVisit();
  if (_goal != Goal::Progress || _placeGoal != &_progress.Hiring()) _progress.Hiring().EndVisit();
  const bool samePlace = _goal == Goal::Progress ? _goalPlace == beforePlace && _placeGoal == beforeGoal
                                                 : _goalIndex == beforeIndex;
  if (_goal != before || !samePlace) _onPlace = false;
}

void Pilot::Adopt(const GoalChoice& choice) {
  switch (choice.goal) {
    case Goal::SellAt:
    case Goal::CollectAt:
      if (_goal != choice.goal) ++(choice.goal == Goal::SellAt ? _stats.sellVisits : _stats.collectVisits);
      _shopCount = choice.count;
      break;
    case Goal::LoadAt:
    case Goal::UnloadAt:
      _goalType = choice.type;
      break;
    case Goal::Progress:
      _goalPlace = choice.place;
      _placeGoal = choice.placeGoal;
      break;
    default:
      break;
  }
  _goal = choice.goal;
  _goalIndex = choice.index;
  if (choice.goal != Goal::Drop) _target = choice.target;  // a drop is done where the worker stands
}

const ShopPlace* Pilot::GoalShop() const {
  const auto& shops = _view.Shops();
  return _goalIndex >= 0 && static_cast<std::size_t>(_goalIndex) < shops.size() ? &shops[static_cast<std::size_t>(_goalIndex)]
                                                                                : nullptr;
}

}  // namespace Autopilot
