// The pilot at work on its goal: walking to the goal's place, and the patience once on it.
// A visit is over when the place has served (the stack is full, the tool is handed over, the
// row is sold, the pile is taken) or when nothing has happened there for the goal's patience
// (pilot_settings.h). A zone that hands items over only to a worker who walks onto it is left
// with a step off, and the worker comes back if there is still a reason to.
#include <cmath>

#include "arcade/actor_stock_items_loader.h"
#include "autopilot/floor.h"
#include "autopilot/pilot.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"

namespace Autopilot {

namespace {
constexpr float kStepOffMetres = 2.2f;    // off a zone's volume (about 2 m across)
constexpr double kStepOffSeconds = 3.0;   // a step off blocked this long is given up
constexpr int kStepOffTries = 8;          // sides tried around the place, an eighth of a turn apart
}  // namespace

void Pilot::Work() {
  // A tool handed over counts as a repair wherever it happens: the zone takes it as the worker
  // walks onto it, before the worker stands on the zone's centre.
  const int tools = Carried(GameItemsType::FixTools);
  if (tools < _toolsCarried) _stats.repairs += _toolsCarried - tools;
  _toolsCarried = tools;
  if (_goal == Goal::None) {
    _thumb.Release();
    return;
  }
  if (_goal == Goal::Drop) {
    _thumb.Release();
    TapDropButton();
    _toolsCarried = 0;  // dropped, not delivered
    _goal = Goal::None;
    _cargo.Reset();
    return;
  }
  if (_goal == Goal::StepOff && _world.TimeSinceStart() >= _stepOffUntil) {
    _goal = Goal::None;  // blocked on the way off: choose anew from here
    _nextDecision = _world.TimeSinceStart();
    return;
  }
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  if (!_onPlace && FlatDistance(at, _target) <= _settings.arriveRadius) {
    _onPlace = true;
    _lastChange = _world.TimeSinceStart();
    _lastCount = _arrivalCount = CarriedTotal();
  }
  if (_onPlace) {
    _thumb.Release();
    WorkOnPlace();
    return;
  }
  glm::vec3 toward{0.0f};
  float deflection = 0.0f;
  if (_walk.Toward(_world.FindModule<Engine::NavMeshWorld>(), at, _target, _world.TimeSinceStart(), &toward, &deflection))
    _thumb.Push(*_view.Stick(), at, toward, deflection, _settings.thumbY);
}

void Pilot::WorkOnPlace() {
  const double now = _world.TimeSinceStart();
  const int count = CarriedTotal();
  if (count != _lastCount) _lastChange = now;
  bool done = false;
  bool stepOff = false;
  switch (_goal) {
    case Goal::LoadAt: {
      const bool full = count >= Capacity();
      const bool gotTool = _goalType == GameItemsType::FixTools && Carried(GameItemsType::FixTools) > 0;
      const bool stale = now - _lastChange >= _settings.loadPatience;
      done = full || gotTool || stale;
      if (done && count > _arrivalCount) ++_stats.loads;
      break;
    }
    case Goal::UnloadAt: {
      const auto& zones = _view.Zones();
      const bool valid = _goalIndex >= 0 && static_cast<std::size_t>(_goalIndex) < zones.size();
      const bool none = !valid || Carried(_goalType) == 0 || zones[static_cast<std::size_t>(_goalIndex)].Free() <= 0;
      const bool stale = now - _lastChange >= _settings.unloadPatience;
      done = none || stale;
      if (done && count < _arrivalCount) ++_stats.deliveries;
      stepOff = stale && !none && count == _arrivalCount;
      break;
    }
    case Goal::RepairAt: {
      const auto& repairs = _view.Repairs();
      const bool valid = _goalIndex >= 0 && static_cast<std::size_t>(_goalIndex) < repairs.size();
      const bool hasTool = Carried(GameItemsType::FixTools) > 0;
      const bool stale = now - _lastChange >= _settings.unloadPatience;
      done = !valid || !hasTool || !repairs[static_cast<std::size_t>(_goalIndex)].Broken() || stale;
      stepOff = valid && hasTool && stale && repairs[static_cast<std::size_t>(_goalIndex)].Broken();
      break;
    }
    case Goal::Progress:
      done = !_placeGoal || _placeGoal->VisitDone(&stepOff);
      break;
    case Goal::SellAt: {
      const ShopPlace* shop = GoalShop();
      const int sellable = shop ? shop->Sellable() : 0;
      if (sellable < _shopCount) _lastChange = now;
      _shopCount = sellable;
      const bool none = sellable == 0 || shop->Waiting() == 0;
      done = none || now - _lastChange >= _settings.sellPatience;
      break;
    }
    case Goal::CollectAt: {
      const ShopPlace* shop = GoalShop();
      const int notes = shop ? shop->PileItems() : 0;
      if (notes < _shopCount) _lastChange = now;
      _shopCount = notes;
      const bool stale = now - _lastChange >= _settings.collectPatience;
      done = notes == 0 || stale;
      // The zone hands the pile over as the worker steps onto it: notes that landed since
      // need a new step.
      stepOff = stale && notes > 0;
      break;
    }
    default:
      done = true;
  }
  _lastCount = count;
  if (done && stepOff) {
    StepOffPlace(_target);
    return;
  }
  if (done) {
    _goal = Goal::None;
    _onPlace = false;
    _nextDecision = now;  // decide at once on the next frame
  }
}

void Pilot::StepOffPlace(glm::vec3 place) {
  // Off the zone's volume to open floor, starting from a random side: a side against a machine
  // is carved out of the navigation mesh.
  const auto* nav = _world.FindModule<Engine::NavMeshWorld>();
  const float start = _random.Value() * 6.2831853f;
  glm::vec3 best = place + glm::vec3(std::cos(start), 0.0f, std::sin(start)) * kStepOffMetres;
  for (int i = 0; i < kStepOffTries; ++i) {
    const float angle = start + 0.7853982f * static_cast<float>(i);
    const glm::vec3 p = place + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * kStepOffMetres;
    glm::vec3 onMesh{0.0f};
    if (!nav || !nav->IsBuilt() || (nav->SamplePosition(p, 0.2f, &onMesh) && FlatDistance(onMesh, p) < 0.2f)) {
      best = p;
      break;
    }
  }
  _goal = Goal::StepOff;
  _goalIndex = -1;
  _target = best;
  _onPlace = false;
  _stepOffUntil = _world.TimeSinceStart() + kStepOffSeconds;
}

void Pilot::TapDropButton() {
  if (_thumb.TapButton(_view.DropButton())) ++_stats.drops;
}

}  // namespace Autopilot
