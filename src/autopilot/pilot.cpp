#include "autopilot/pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arcade/actor_stock_items_loader.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace Autopilot {

using IdleArcadeFramework::ActorStockItemsLoader;

namespace {
constexpr std::size_t kMaxPathCorners = 64;
constexpr float kReplanSeconds = 2.0f;  // a path stays good on a floor whose obstacles stand still
constexpr float kUnreachable = std::numeric_limits<float>::max();

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(Flat(b - a)); }
int TypeIndex(GameItemsType t) { return std::clamp(static_cast<int>(t), 0, 15); }
/// Whether the game holds the stick (a help camera shot shows something away from the worker).
bool StickHeld() {
  GameFramework::ServiceLocator* scene = GameFramework::GameSystems::SceneServices();
  GameFramework::InputSystem* input = scene ? scene->Resolve<GameFramework::InputSystem>() : nullptr;
  return input && input->IsBlocked();
}
}  // namespace

Pilot::Pilot(Engine::World& world, std::uint64_t seed, const PilotSettings& settings)
    : _world(world), _settings(settings), _random(seed ^ 0x5eed'a11e'0f1f'ac70ull), _progress(world, settings.progress) {
  _path.reserve(kMaxPathCorners);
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

bool Pilot::AnyBroken() const {
  for (const RepairPlace& r : _view.Repairs())
    if (r.Broken()) return true;
  return false;
}

float Pilot::PathLength(glm::vec3 from, glm::vec3 to) const {
  // Straight-line distance: cheap, and on an open factory floor close enough to rank places.
  return FlatDistance(from, to);
}

// --- the frame ----------------------------------------------------------------------------

void Pilot::Tick() {
  const double now = _world.TimeSinceStart();
  if (_world.ActiveSceneName() != _sceneName || now >= _nextRefresh) {
    if (_world.ActiveSceneName() != _sceneName) {
      _sceneName = _world.ActiveSceneName();
      _goal = Goal::None;
      _thumbDown = false;  // a new scene starts with no finger on the screen
      _emptySince.fill({});
    }
    _view.Refresh(_world);
    _nextRefresh = now + _settings.refreshPeriod;
  }
  if (!_view.Worker() || !_view.Stick()) return;

  auto& input = _world.Module<Engine::Input>();
  if (_tapFrames > 0) {  // finishing a tap on a HUD button: down one frame, up the next
    if (--_tapFrames == 0) input.InjectPointerUp(_tapAt);
    return;
  }
  _progress.Tick();
  if (_progress.DialogShowing()) {  // it holds the joystick: tap its buttons, nothing else
    if (_thumbDown) {
      ReleaseThumb();  // the tap comes next frame, with the thumb lifted
    } else if (_progress.TapDue(&_tapAt)) {
      input.InjectPointerDown(_tapAt);
      _tapFrames = 1;
    }
    return;
  }
  if (StickHeld()) {  // a camera shot: watch it with the thumb lifted, as a player does
    if (_thumbDown) ReleaseThumb();
    return;
  }
  if (now >= _nextDecision) {
    Decide();
    _nextDecision = now + _settings.decisionPeriod;
  }
  Work();
}

void Pilot::Decide() {
  NoteEmptyZones();
  if (_goal == Goal::StepOff) return;  // walk off first, then choose anew
  // Keep working where we stand while the place still serves us.
  if (_onPlace && _goal != Goal::None && _goal != Goal::Drop) return;
  const Goal before = _goal;
  const int beforeIndex = _goalIndex;
  const bool chosen = ChooseRepairDelivery() || ChooseProgress() || ChooseSell(true) || ChooseDelivery() ||
                      ChooseToolFetch() || ChooseCollect(true) || ChooseSell(false) || ChooseFetch() ||
                      ChooseCollect(false) || ChooseDrop();
  if (!chosen) _goal = Goal::None;
  if (_goal != Goal::Progress) _progress.EndVisit();
  if (_goal != before || _goalIndex != beforeIndex) _onPlace = false;
}

void Pilot::NoteEmptyZones() {
  const double now = _world.TimeSinceStart();
  for (const ZonePlace& z : _view.Zones()) {
    const void* key = z.zone.RawPtr();
    EmptySince* slot = nullptr;
    for (EmptySince& e : _emptySince)
      if (e.zone == key) slot = &e;
    if (!slot)
      for (EmptySince& e : _emptySince)
        if (!e.zone) {
          slot = &e;
          slot->zone = key;
          slot->since = -1;
          break;
        }
    if (!slot) continue;  // more zones than slots: those are ranked by fill alone
    if (z.Loaded() > 0) slot->since = -1;
    else if (slot->since < 0) slot->since = now;
  }
}

float Pilot::Starving(const ZonePlace& z) const {
  const void* key = z.zone.RawPtr();
  for (const EmptySince& e : _emptySince)
    if (e.zone == key && e.since >= 0)
      return std::min(static_cast<float>(_world.TimeSinceStart() - e.since), _settings.starvingCap);
  return 0.0f;
}

bool Pilot::ChooseRepairDelivery() {
  if (Carried(GameItemsType::FixTools) == 0) return false;
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  float best = kUnreachable;
  int bestIndex = -1;
  const auto& repairs = _view.Repairs();
  for (std::size_t i = 0; i < repairs.size(); ++i) {
    if (!repairs[i].Broken()) continue;
    const float d = PathLength(at, repairs[i].position);
    if (d < best) best = d, bestIndex = static_cast<int>(i);
  }
  if (bestIndex < 0) return false;
  _goal = Goal::RepairAt;
  _goalIndex = bestIndex;
  _target = repairs[static_cast<std::size_t>(bestIndex)].position;
  return true;
}

bool Pilot::ChooseProgress() {
  glm::vec3 target{0.0f};
  int identity = -1;
  if (!_progress.Choose(_view.Worker()->GetTransform().Position(), &target, &identity)) return false;
  _goal = Goal::Progress;
  _goalIndex = identity;
  _target = target;
  return true;
}

bool Pilot::ChooseDelivery() {
  if (CarriedTotal() == 0) return false;
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  // The emptiest station first (it runs dry first); among equals, the nearer.
  float best = kUnreachable;
  int bestIndex = -1;
  const auto& zones = _view.Zones();
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const ZonePlace& z = zones[i];
    if (Carried(z.type) == 0) continue;
    const int free = z.Free();
    if (free <= 0) continue;
    const int loaded = z.Loaded();
    const float fill = static_cast<float>(loaded) / static_cast<float>(loaded + free);
    const float score = fill * 40.0f - Starving(z) + _settings.distanceWeight * PathLength(at, z.position);
    if (score < best) best = score, bestIndex = static_cast<int>(i);
  }
  if (bestIndex < 0) return false;
  _goal = Goal::UnloadAt;
  _goalIndex = bestIndex;
  _goalType = zones[static_cast<std::size_t>(bestIndex)].type;
  _target = zones[static_cast<std::size_t>(bestIndex)].position;
  return true;
}

bool Pilot::ChooseToolFetch() {
  if (!AnyBroken() || CarriedTotal() >= Capacity()) return false;
  if (Carried(GameItemsType::FixTools) > 0) return false;
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  float best = kUnreachable;
  int bestIndex = -1;
  const auto& pads = _view.Pads();
  for (std::size_t i = 0; i < pads.size(); ++i) {
    if (pads[i].type != GameItemsType::FixTools) continue;
    const float d = PathLength(at, pads[i].position);
    if (d < best) best = d, bestIndex = static_cast<int>(i);
  }
  if (bestIndex < 0) return false;
  _goal = Goal::LoadAt;
  _goalIndex = bestIndex;
  _goalType = GameItemsType::FixTools;
  _target = pads[static_cast<std::size_t>(bestIndex)].position;
  return true;
}

bool Pilot::ChooseFetch() {
  if (CarriedTotal() >= Capacity()) return false;
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  const auto& zones = _view.Zones();
  const auto& pads = _view.Pads();
  // The station that will run dry first, whose parts a stock has (or will soon have).
  float best = kUnreachable;
  int bestPad = -1;
  for (const ZonePlace& z : zones) {
    const int free = z.Free() - Carried(z.type);
    if (free <= 0) continue;
    const int loaded = z.Loaded();
    const float fill = static_cast<float>(loaded) / static_cast<float>(loaded + free);
    for (std::size_t i = 0; i < pads.size(); ++i) {
      if (pads[i].type != z.type) continue;
      const float wait = pads[i].Ready() > 0 ? 0.0f : 15.0f;  // an empty stock is worth less
      const float score = fill * 40.0f - Starving(z) + wait +
                          _settings.distanceWeight * (PathLength(at, pads[i].position) + PathLength(pads[i].position, z.position));
      if (score < best) best = score, bestPad = static_cast<int>(i);
    }
  }
  if (bestPad < 0) return false;
  _goal = Goal::LoadAt;
  _goalIndex = bestPad;
  _goalType = pads[static_cast<std::size_t>(bestPad)].type;
  _target = pads[static_cast<std::size_t>(bestPad)].position;
  return true;
}

bool Pilot::ChooseDrop() {
  ActorStockItemsLoader* w = _view.Worker();
  if (!w || w->Count() == 0) return false;
  const double now = _world.TimeSinceStart();
  bool uselessForLong = false;
  for (auto* item : w->LoadedItems()) {
    if (!item) continue;
    const GameItemsType t = item->ItemType();
    bool wanted = false;
    if (t == GameItemsType::FixTools) wanted = AnyBroken();
    for (const ZonePlace& z : _view.Zones())
      if (z.type == t && z.Free() > 0) wanted = true;
    double& since = _uselessSince[TypeIndex(t)];
    if (wanted) {
      since = 0;
      continue;
    }
    if (since == 0) since = now;
    if (now - since >= _settings.uselessSeconds) uselessForLong = true;
  }
  if (!uselessForLong || !_view.DropButton()) return false;
  _goal = Goal::Drop;
  _goalIndex = -1;
  return true;
}

namespace {
/// The index of the shop of lowest score, or -1; `score` gives kUnreachable for a shop to skip.
template <class Score>
int BestShop(const std::vector<ShopPlace>& shops, Score score) {
  float best = kUnreachable;
  int bestIndex = -1;
  for (std::size_t i = 0; i < shops.size(); ++i) {
    const float s = score(shops[i]);
    if (s < best) best = s, bestIndex = static_cast<int>(i);
  }
  return bestIndex;
}
}  // namespace

bool Pilot::ChooseSell(bool blocked) {
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  const int index = BestShop(_view.Shops(), [&](const ShopPlace& s) {
    const int sellable = s.Sellable();
    if (sellable == 0 || s.Waiting() == 0) return kUnreachable;
    if (blocked && sellable < s.Slots()) return kUnreachable;
    // A single product is not worth the walk unless its shop stands next to us.
    const float d = PathLength(at, s.position);
    if (!blocked && sellable < 2 && d > _settings.nearPile) return kUnreachable;
    return d - 10.0f * static_cast<float>(sellable);
  });
  if (index < 0) return false;
  const ShopPlace& shop = _view.Shops()[static_cast<std::size_t>(index)];
  GoToShop(Goal::SellAt, index, shop.position, shop.Sellable(), _stats.sellVisits);
  return true;
}

bool Pilot::ChooseCollect(bool urgent) {
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  const int index = BestShop(_view.Shops(), [&](const ShopPlace& s) {
    const int notes = s.PileItems();
    if (notes == 0) return kUnreachable;
    const float d = PathLength(at, s.moneyPosition);
    const bool nearlyFull = notes * 4 >= s.PilePlaces() * 3;
    const bool worthIt = notes * 2 >= s.PilePlaces() || d <= _settings.nearPile;
    if (urgent ? !nearlyFull : !worthIt) return kUnreachable;
    return d - 0.1f * static_cast<float>(s.PileValue());
  });
  if (index < 0) return false;
  const ShopPlace& shop = _view.Shops()[static_cast<std::size_t>(index)];
  GoToShop(Goal::CollectAt, index, shop.moneyPosition, shop.PileItems(), _stats.collectVisits);
  return true;
}

void Pilot::GoToShop(Goal goal, int index, glm::vec3 place, int count, int& visits) {
  if (_goal != goal) ++visits;
  _goal = goal;
  _goalIndex = index;
  _target = place;
  _shopCount = count;
}

const ShopPlace* Pilot::GoalShop() const {
  const auto& shops = _view.Shops();
  return _goalIndex >= 0 && static_cast<std::size_t>(_goalIndex) < shops.size() ? &shops[static_cast<std::size_t>(_goalIndex)]
                                                                                : nullptr;
}

// --- doing it -----------------------------------------------------------------------------

void Pilot::Work() {
  // A tool handed over counts as a repair wherever it happens: the zone takes it as the worker
  // walks onto it, before the worker stands on the zone's centre.
  const int tools = Carried(GameItemsType::FixTools);
  if (tools < _toolsCarried) _stats.repairs += _toolsCarried - tools;
  _toolsCarried = tools;
  if (_goal == Goal::None) {
    ReleaseThumb();
    return;
  }
  if (_goal == Goal::Drop) {
    ReleaseThumb();
    TapDropButton();
    _toolsCarried = 0;  // dropped, not delivered
    _goal = Goal::None;
    for (double& since : _uselessSince) since = 0;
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
    ReleaseThumb();
    WorkOnPlace();
  } else {
    Steer(_target);
  }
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
      done = _progress.VisitDone(&stepOff);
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
  // Off the zone's volume (about 2 m across) to open floor, starting from a random side: a
  // side against a machine is carved out of the navigation mesh.
  const auto* nav = _world.FindModule<Engine::NavMeshWorld>();
  const float start = _random.Value() * 6.2831853f;
  glm::vec3 best = place + glm::vec3(std::cos(start), 0.0f, std::sin(start)) * 2.2f;
  for (int i = 0; i < 8; ++i) {
    const float angle = start + 0.7853982f * static_cast<float>(i);
    const glm::vec3 p = place + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * 2.2f;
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
  _stepOffUntil = _world.TimeSinceStart() + 3.0;
}

glm::vec2 Pilot::ScreenDirection(glm::vec3 worldDir) const {
  // Ask the camera which way a step on the floor looks on screen, so the thumb pushes the way
  // the worker should go whatever the camera's angle; without a camera, up the screen is +z.
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  if (Engine::Camera* cam = Engine::Camera::Main()) {
    bool frontA = false, frontB = false;
    const glm::vec2 a = cam->WorldToScreenPoint(at, &frontA);
    const glm::vec2 b = cam->WorldToScreenPoint(at + worldDir, &frontB);
    const glm::vec2 d = b - a;
    if (frontA && frontB && glm::length(d) > 1e-3f) return glm::normalize(d);
  }
  return glm::normalize(glm::vec2(worldDir.x, -worldDir.z));
}

void Pilot::PlanPath(glm::vec3 target) {
  _path.clear();
  _corner = 0;
  _pathTarget = target;
  _pathTime = _world.TimeSinceStart();
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  if (auto* nav = _world.FindModule<Engine::NavMeshWorld>(); nav && nav->IsBuilt()) {
    if (nav->CalculatePath(at, target, _path)) {
      if (_path.size() > kMaxPathCorners) _path.resize(kMaxPathCorners);
      // The last corner is the nearest reachable point; the place itself may lie on carved
      // ground beside an obstacle, so finish on the place.
      _path.push_back(target);
      _corner = 1;
      return;
    }
  }
  _path.push_back(target);
}

void Pilot::Steer(glm::vec3 target) {
  const double now = _world.TimeSinceStart();
  const glm::vec3 at = _view.Worker()->GetTransform().Position();
  if (FlatDistance(_pathTarget, target) > 0.05f || now - _pathTime > kReplanSeconds || _path.empty()) PlanPath(target);
  while (_corner + 1 < _path.size() && FlatDistance(at, _path[_corner]) < _settings.cornerRadius) ++_corner;
  glm::vec3 toward = Flat(_path[std::min(_corner, _path.size() - 1)] - at);

  // Stuck against something: step aside for a moment, then go on.
  if (FlatDistance(at, _progressFrom) > 0.35f) {
    _progressFrom = at;
    _progressTime = now;
  } else if (now - _progressTime > _settings.stuckSeconds && now >= _sideStepUntil) {
    const float side = _random.Value() < 0.5f ? -1.0f : 1.0f;
    const glm::vec3 f = glm::length(toward) > 1e-4f ? glm::normalize(toward) : glm::vec3(0, 0, 1);
    _sideStep = glm::vec2(-f.z, f.x) * side - glm::vec2(f.x, f.z) * 0.5f;
    _sideStepUntil = now + _settings.sideStepSeconds;
    _progressTime = now;
    _pathTime = -1e9;  // plan anew afterwards
  }
  if (now < _sideStepUntil) toward = glm::vec3(_sideStep.x, 0.0f, _sideStep.y);
  if (glm::length(toward) < 1e-4f) return;

  // Slow down on the last metre so the worker stops on the place rather than past it.
  const float remaining = FlatDistance(at, target);
  const float deflection = std::clamp(remaining / 1.2f, 0.35f, 1.0f);

  Engine::Joystick* stick = _view.Stick();
  auto& input = _world.Module<Engine::Input>();
  const glm::ivec2 screen = _world.Module<Engine::UiSystem>().ScreenSize();
  if (!_thumbDown) {
    _thumb = glm::vec2(screen.x * 0.5f, screen.y * _settings.thumbY);
    input.InjectPointerDown(_thumb);
    _thumbDown = true;
  }
  const float radius = stick->Radius * stick->CanvasScale();
  input.InjectPointerMove(_thumb + ScreenDirection(glm::normalize(toward)) * radius * deflection);
}

void Pilot::ReleaseThumb() {
  if (!_thumbDown) return;
  _world.Module<Engine::Input>().InjectPointerUp(_thumb);
  _thumbDown = false;
}

void Pilot::TapDropButton() {
  Engine::Button* button = _view.DropButton();
  Engine::Widget* widget = button ? button->GetGameObject()->GetComponent<Engine::Widget>() : nullptr;
  if (!widget) return;
  const Engine::Rect r = widget->ScreenRect();
  _tapAt = r.Center();
  _world.Module<Engine::Input>().InjectPointerDown(_tapAt);
  _tapFrames = 1;
  ++_stats.drops;
}

}  // namespace Autopilot
