#include "autopilot/progress_goals.h"

#include "arcade/ground_button.h"
#include "autopilot/best_choice.h"
#include "autopilot/floor.h"
#include "autopilot/game_records.h"
#include "balance/upgrade_dialog_view.h"
#include "balance/upgrade_ground_button_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "stages/ground_button_buy_controller.h"

namespace Autopilot {

namespace {
constexpr double kFindPeriod = 4.0;  // seconds between two looks for a level that is not there
/// The hold ring of a buy button fills for this long before the first instalment.
constexpr double kHoldRingSeconds = 0.5;
}  // namespace

ProgressGoals::ProgressGoals(Engine::World& world, const ProgressSettings& settings)
    : _world(world),
      _settings(settings),
      _income(_settings.incomeWindow, _settings.minIncomeWindow),
      _economics(_settings, _income, _places),
      _hiring(world, _settings, _income, _places) {
  _economics.KeepForHires(&_hiring);
}

ProgressGoals::~ProgressGoals() = default;

void ProgressGoals::Tick() {
  const double now = _world.TimeSinceStart();
  // A new scene, or the level built anew under the same name (its factory is gone): look again,
  // at most every few seconds while there is no factory to find.
  const bool levelGone = !_places.TheFactory() && now >= _nextFind;
  if (_world.ActiveSceneName() != _sceneName || levelGone) {
    _sceneName = _world.ActiveSceneName();
    _nextFind = now + kFindPeriod;
    _places.Find(_world);
    _hiring.Find(_world);
    _income.Reset();
    EndVisit();
    _popupSince = _dialogSince = -1;
  }
  _income.Tick(now);
}

// --- choosing and visiting ----------------------------------------------------------------

bool ProgressGoals::Choose(glm::vec3 from, glm::vec3* target, ProgressPlace* place) {
  // The next line first: it adds a whole line's income.
  if (GroundButtonBuyController* b = _places.ShowingBuyButton(); b && Records::Coins() >= b->Price()) {
    if (_visit != Visit::Buy || _visitButton.Get() != b) {
      EndVisit();
      _visit = Visit::Buy;
      _visitButton = b;
    }
    *target = b->GetTransform().Position();
    *place = {ProgressPlace::Kind::BuyButton, static_cast<int>(b->ButtonTag())};
    return true;
  }
  // The nearest pad with an upgrade worth buying.
  BestChoice nearest;
  const auto& pads = _places.Pads();
  for (std::size_t i = 0; i < pads.size(); ++i) {
    UpgradePad* p = pads[i].Get();
    if (!Showing(p)) continue;
    UpgradeOffer offer;
    if (!_economics.BestOffer(p->Controller(), &offer)) continue;
    nearest.Offer(i, FlatDistance(from, p->GetTransform().Position()));
  }
  if (!nearest) return false;
  const int chosen = nearest.Index();
  if (_visit != Visit::Upgrade || _visitPad != chosen) {
    EndVisit();
    _visit = Visit::Upgrade;
    _visitPad = chosen;
  }
  *target = _places.Pad(chosen)->GetTransform().Position();
  *place = {ProgressPlace::Kind::UpgradePad, chosen};
  return true;
}

void ProgressGoals::EndVisit() {
  _visit = Visit::None;
  _visitButton = {};
  _visitPad = -1;
  _onPlace = false;
  _dialogSeen = false;
}

bool ProgressGoals::VisitDone(bool* stepOff) {
  if (stepOff) *stepOff = false;
  const double now = _world.TimeSinceStart();
  if (!_onPlace) {
    _onPlace = true;
    _arrived = _lastChange = now;
    _lastPrice = _visitButton ? _visitButton.Get()->Price() : 0;
    _dialogSeen = false;
  }
  bool done = true;
  if (_visit == Visit::Buy) {
    GroundButtonBuyController* b = _visitButton.Get();
    if (b && b->Price() != _lastPrice) {
      _lastPrice = b->Price();
      _lastChange = now;
    }
    const bool bought = !b || !Showing(b) || b->Price() <= 0;
    if (bought) ++_stats.linesBought;
    done = bought || Records::Coins() <= 0 || now - _lastChange >= _settings.payPatience + kHoldRingSeconds;
    // A button touches again only after the worker has left it.
    if (stepOff) *stepOff = done && !bought;
  } else if (_visit == Visit::Upgrade) {
    const bool open = Showing(_places.Dialog());
    if (open) _dialogSeen = true;
    done = (_dialogSeen && !open) || (!_dialogSeen && now - _arrived >= _settings.padPatience);
    // Off the pad either way: its dialog opens again only after the worker has left it.
    if (stepOff) *stepOff = done;
  }
  if (done) EndVisit();
  return done;
}

ProgressStats ProgressGoals::Stats() const {
  ProgressStats stats = _stats;
  stats.helpersHired = _hiring.Hires();
  // The frame that paid the last instalment has not been looked at by a visit yet.
  const GroundButtonBuyController* b = _visitButton.Get();
  if (_visit == Visit::Buy && _onPlace && (!b || !Showing(b) || b->Price() <= 0)) ++stats.linesBought;
  return stats;
}

}  // namespace Autopilot
