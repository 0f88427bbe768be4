#include "autopilot/progress_goals.h"

#include "helpers/hire_helper_dialog_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "arcade/ground_button.h"
#include "balance/balance_fields.h"
#include "balance/balance_service.h"
#include "balance/game_balance.h"
#include "balance/upgrade_button_presenter.h"
#include "balance/upgrade_button_view.h"
#include "balance/upgrade_dialog_view.h"
#include "balance/upgrade_ground_button_controller.h"
#include "balance/upgrade_list.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/game_stages_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/new_production_popup_view.h"

namespace Autopilot {

using namespace Gameplay::Balance;

namespace {
constexpr double kSamplePeriod = 4.0;  // seconds between two income samples
constexpr double kFindPeriod = 4.0;    // seconds between two looks for a level that is not there

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(b.x - a.x, b.z - a.z)); }

GameFramework::GameDataBase* DataBase() {
  GameFramework::ServiceLocator* s = GameFramework::GameSystems::Services();
  return s ? s->Resolve<GameFramework::GameDataBase>() : nullptr;
}

BalanceService* Balance() {
  GameFramework::ServiceLocator* s = GameFramework::GameSystems::Services();
  return s ? s->Resolve<BalanceService>() : nullptr;
}

const GameBalance* Economy() {
  GameFramework::ServiceLocator* s = GameFramework::GameSystems::Services();
  return s ? s->Resolve<GameBalance>() : nullptr;
}

/// The line (0..2) a field of a station or of a line's endurance belongs to; -1 otherwise.
int LineOfPrefix(BalanceFieldPrefix prefix) {
  const auto lines = Gameplay::AssemblyLineDefinitions();
  for (std::size_t i = 0; i < lines.size() && i < 3; ++i) {
    if (lines[i].endurancePrefix == prefix) return static_cast<int>(i);
    for (const Gameplay::LineFeed& feed : lines[i].feeds)
      if (feed.prefix == prefix) return static_cast<int>(i);
  }
  return -1;
}

bool Showing(const Engine::Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
}  // namespace

ProgressGoals::ProgressGoals(Engine::World& world, const ProgressSettings& settings)
    : _world(world), _settings(settings) {
  _pads.reserve(8);
  _padScratch.reserve(8);
  _buyScratch.reserve(8);
}

ProgressGoals::~ProgressGoals() = default;

// --- what the level offers --------------------------------------------------------------

void ProgressGoals::Tick() {
  const double now = _world.TimeSinceStart();
  // A new scene, or the level built anew under the same name (its factory is gone): look again,
  // at most every few seconds while there is no factory to find.
  const bool levelGone = !_factory.Get() && now >= _nextFind;
  if (_world.ActiveSceneName() != _sceneName || levelGone) {
    _sceneName = _world.ActiveSceneName();
    _nextFind = now + kFindPeriod;
    Find();
    _samples.fill({});
    _nextSample = 0;
    _nextSampleTime = 0;
    EndVisit();
    _popupSince = _dialogSince = -1;
  }
  SampleIncome();
}

void ProgressGoals::Find() {
  // Buttons, pads and dialogs are built with the level and only shown and hidden afterwards.
  for (auto& b : _buyButtons) b = {};
  _buyScratch.clear();
  _world.FindObjectsOfType(_buyScratch, true);
  for (GroundButtonBuyController* b : _buyScratch) {
    const auto* def = Gameplay::FindAssemblyLineDefinition(b->ButtonTag());
    const auto lines = Gameplay::AssemblyLineDefinitions();
    if (def) _buyButtons[static_cast<std::size_t>(def - lines.data()) % 3] = b;
  }
  _pads.clear();
  _padScratch.clear();
  _world.FindObjectsOfType(_padScratch, true);
  for (UpgradePad* p : _padScratch)
    if (p->Controller()) _pads.push_back(p);
  _factory = _world.FindObjectOfType<Factory>(true);
  _popup = _world.FindObjectOfType<NewProductionPopupView>(true);
  _dialog = _world.FindObjectOfType<UpgradeDialogView>(true);
  _hireDialog = _world.FindObjectOfType<HireHelperDialogView>(true);
}

void ProgressGoals::SampleIncome() {
  const double now = _world.TimeSinceStart();
  if (now < _nextSampleTime) return;
  _nextSampleTime = now + kSamplePeriod;
  GameFramework::GameDataBase* db = DataBase();
  if (!db) return;
  Sample& s = _samples[_nextSample];
  _nextSample = (_nextSample + 1) % _samples.size();
  s.time = now;
  const auto lines = Gameplay::AssemblyLineDefinitions();
  for (std::size_t i = 0; i < 3 && i < lines.size(); ++i) {
    const GameStageData* d = db->StagesData().GetStageData(lines[i].stage);
    s.built[i] = d ? d->ProductCount : 0;
  }
}

float ProgressGoals::LineIncome(int line) const {
  if (line < 0 || line > 2) return -1;
  const Sample* latest = nullptr;
  const Sample* oldest = nullptr;
  for (const Sample& s : _samples) {
    if (s.time < 0) continue;
    if (!latest || s.time > latest->time) latest = &s;
  }
  if (!latest) return -1;
  for (const Sample& s : _samples) {
    if (s.time < 0 || latest->time - s.time > _settings.incomeWindow + 1e-6) continue;
    if (!oldest || s.time < oldest->time) oldest = &s;
  }
  const double span = latest->time - oldest->time;
  if (span < _settings.minIncomeWindow) return -1;
  const GameBalance* economy = Economy();
  const auto& def = Gameplay::AssemblyLineDefinitions()[static_cast<std::size_t>(line)];
  const int price = economy && def.productCost ? def.productCost(*economy) : 0;
  const int built = latest->built[static_cast<std::size_t>(line)] - oldest->built[static_cast<std::size_t>(line)];
  return static_cast<float>(std::max(0, built) * price / span);
}

int ProgressGoals::Coins() const {
  GameFramework::GameDataBase* db = DataBase();
  return db ? db->PlayerData().Coins() : 0;
}

GroundButtonBuyController* ProgressGoals::ShowingBuyButton() const {
  for (const auto& ref : _buyButtons) {
    GroundButtonBuyController* b = ref.Get();
    if (Showing(b) && b->Interactable() && b->Price() > 0) return b;
  }
  return nullptr;
}

int ProgressGoals::Reserve() const {
  // The next line to buy, in the factory's order: the first that is not open. Its button keeps
  // its remaining price while hidden, so the saving starts before its stage is done.
  Factory* factory = _factory.Get();
  for (std::size_t i = 0; i < _buyButtons.size(); ++i) {
    AssemblyLine* line = factory ? factory->Line(static_cast<int>(i)) : nullptr;
    GroundButtonBuyController* b = _buyButtons[i].Get();
    if (!line || line->IsActive() || !b) continue;
    return std::max(0, b->Price());
  }
  return 0;
}

// --- the upgrade rule ---------------------------------------------------------------------

float ProgressGoals::UpgradeGain(const BalanceFieldNameModel& field, float value, float step) {
  if (!(value > 0.0f) || !(step > 0.0f)) return 0.0f;
  const float relative = step / value;
  if (field.Prefix == BalanceFieldPrefix::Player) {
    if (field.FieldName == BalanceFieldNames::Capacity) return relative;
    if (field.FieldName == BalanceFieldNames::SpeedMovement) return 0.6f * relative;
    return 0.0f;
  }
  if (LineOfPrefix(field.Prefix) < 0) return 0.0f;
  if (field.FieldName == BalanceFieldNames::Capacity || field.FieldName == BalanceFieldNames::Endurance)
    return 0.25f * relative;
  return 0.0f;
}

void ProgressGoals::Judge(const UpgradeListModel* list, bool playerList, int spendable, bool surplus, Offer* best) const {
  BalanceService* balance = Balance();
  if (!list || !balance || !balance->FieldsSettings()) return;
  float allIncome = 0;
  for (int line = 0; line < 3; ++line) allIncome += std::max(0.0f, LineIncome(line));
  for (std::size_t i = 0; i < list->UpgradableFields.size(); ++i) {
    const BalanceFieldNameModel& name = list->UpgradableFields[i];
    const std::string_view prefix = BalanceFieldPrefixName(name.Prefix);
    const BalanceFieldSettingsModel* settings = balance->FieldsSettings()->GetField(prefix, name.FieldName);
    const BalanceFieldSaveModel* entry = balance->GetBalanceSaveFields().GetField(prefix, name.FieldName);
    if (!settings || !entry || !settings->IsUpgradable) continue;
    if (entry->UpgradeStepNumber >= UpgradeButtonPresenter::UpgradeSteps(*settings)) continue;  // none left
    const int price = entry->UpgradePrice;
    if (price <= 0 || price > spendable) continue;
    float income = 0;
    if (name.Prefix == BalanceFieldPrefix::Player) {
      income = allIncome;
      bool measured = false;
      for (int line = 0; line < 3; ++line) measured = measured || LineIncome(line) >= 0;
      if (!measured) continue;
    } else {
      income = LineIncome(LineOfPrefix(name.Prefix));
      if (income < 0) continue;
    }
    const float gain = UpgradeGain(name, entry->FieldValue, settings->ValueStep);
    if (!(gain > 0.0f)) continue;
    // Coins above the next line's price buy nothing else: what speeds the lines up is worth
    // them even when it does not pay back within the payback time.
    const float back = gain * income * _settings.paybackSeconds;
    if (back < static_cast<float>(price) && !surplus) continue;
    const float worth = back / static_cast<float>(price) + (back >= static_cast<float>(price) ? 1000.0f : 0.0f);
    if (worth > best->worth) *best = {list, static_cast<int>(i), playerList, worth};
  }
}

bool ProgressGoals::BestOffer(const UpgradeGroundButtonController* pad, Offer* best) const {
  *best = {};
  if (!_settings.buyUpgrades || !pad) return false;
  // While the next line's button shows, every coin goes to it; before, what lies above its
  // price is free to spend.
  const bool saving = ShowingBuyButton() != nullptr;
  const int spendable = Coins() - Reserve();
  if (spendable <= 0) return false;
  Judge(pad->PlayerUpgradeListModel(), true, spendable, !saving, best);
  Judge(pad->UpgradeListModel(), false, spendable, !saving, best);
  return best->list != nullptr;
}

int ProgressGoals::StepsBought(const Offer& offer) const {
  BalanceService* balance = Balance();
  if (!balance || !offer.list || offer.row < 0 || offer.row >= static_cast<int>(offer.list->UpgradableFields.size()))
    return 0;
  const BalanceFieldNameModel& name = offer.list->UpgradableFields[static_cast<std::size_t>(offer.row)];
  const BalanceFieldSaveModel* entry =
      balance->GetBalanceSaveFields().GetField(BalanceFieldPrefixName(name.Prefix), name.FieldName);
  return entry ? entry->UpgradeStepNumber : 0;
}

// --- choosing and visiting ----------------------------------------------------------------

bool ProgressGoals::Choose(glm::vec3 from, glm::vec3* target, int* identity) {
  // The next line first: it adds a whole line's income.
  if (GroundButtonBuyController* b = ShowingBuyButton(); b && Coins() >= b->Price()) {
    if (_visit != Visit::Buy || _visitButton.Get() != b) {
      EndVisit();
      _visit = Visit::Buy;
      _visitButton = b;
    }
    *target = b->GetTransform().Position();
    *identity = 100 + static_cast<int>(b->ButtonTag());
    return true;
  }
  // The nearest pad with an upgrade worth buying.
  float nearest = std::numeric_limits<float>::max();
  int chosen = -1;
  for (std::size_t i = 0; i < _pads.size(); ++i) {
    UpgradePad* p = _pads[i].Get();
    if (!Showing(p)) continue;
    Offer offer;
    if (!BestOffer(p->Controller(), &offer)) continue;
    const float d = FlatDistance(from, p->GetTransform().Position());
    if (d < nearest) nearest = d, chosen = static_cast<int>(i);
  }
  if (chosen < 0) return false;
  if (_visit != Visit::Upgrade || _visitPad != chosen) {
    EndVisit();
    _visit = Visit::Upgrade;
    _visitPad = chosen;
  }
  *target = _pads[static_cast<std::size_t>(chosen)].Get()->GetTransform().Position();
  *identity = 200 + chosen;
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
    // The hold ring fills for half a second before the first instalment.
    done = bought || Coins() <= 0 || now - _lastChange >= _settings.payPatience + 0.5;
    // A button touches again only after the worker has left it.
    if (stepOff) *stepOff = done && !bought;
  } else if (_visit == Visit::Upgrade) {
    const bool open = Showing(_dialog.Get());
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
  // The frame that paid the last instalment has not been looked at by a visit yet.
  const GroundButtonBuyController* b = _visitButton.Get();
  if (_visit == Visit::Buy && _onPlace && (!b || !Showing(b) || b->Price() <= 0)) ++stats.linesBought;
  return stats;
}

// --- taps on the HUD ----------------------------------------------------------------------

bool ProgressGoals::DialogShowing() const {
  return Showing(_popup.Get()) || Showing(_dialog.Get()) || Showing(_hireDialog.Get());
}

bool ProgressGoals::Tappable(Engine::Selectable* s) const {
  return s && s->GetGameObject()->ActiveInHierarchy() && s->IsInteractable() &&
         s->GetGameObject()->GetComponent<Engine::Widget>();
}

bool ProgressGoals::TapOn(Engine::Selectable* s, glm::vec2* at) {
  if (!Tappable(s)) return false;
  *at = s->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect().Center();
  _nextTap = _world.TimeSinceStart() + _settings.tapPause;
  return true;
}

bool ProgressGoals::TapDue(glm::vec2* at) {
  const double now = _world.TimeSinceStart();
  NewProductionPopupView* popup = _popup.Get();
  UpgradeDialogView* dialog = _dialog.Get();
  _popupSince = Showing(popup) ? (_popupSince < 0 ? now : _popupSince) : -1;
  _dialogSince = Showing(dialog) ? (_dialogSince < 0 ? now : _dialogSince) : -1;
  if (now < _nextTap) return false;
  if (_wanted.list) {  // the last tap on a row: did it buy a step?
    if (StepsBought(_wanted) > _wantedSteps) ++_stats.upgrades;
    _wanted = {};
  }

  if (_popupSince >= 0 && now - _popupSince >= _settings.dialogSettle) {
    if (TapOn(popup->GetGameObject()->GetComponentInChildren<Engine::Button>(), at)) {
      ++_stats.popupsClosed;
      return true;
    }
    return false;
  }
  // A hire dialog opened by a stop on its pad on the way somewhere else: refused.
  HireHelperDialogView* hire = _hireDialog.Get();
  _hireDialogSince = Showing(hire) ? (_hireDialogSince < 0 ? now : _hireDialogSince) : -1;
  if (_hireDialogSince >= 0) {
    if (now - _hireDialogSince < _settings.dialogSettle) return false;
    return TapOn(hire->_refuseButton, at);
  }
  if (_dialogSince < 0 || now - _dialogSince < _settings.dialogSettle) return false;

  // The upgrade dialog: buy what pays back on this pad's lists, a step at a time (each step's
  // price is judged anew), then close it. A dialog opened by a walk across the pad is closed.
  UpgradePad* pad = _visit == Visit::Upgrade && _visitPad >= 0 ? _pads[static_cast<std::size_t>(_visitPad)].Get() : nullptr;
  Offer offer;
  if (pad && BestOffer(pad->Controller(), &offer)) {
    UpgradePanelView* panel = offer.playerList ? dialog->PlayerUpgradePanelView() : dialog->AssembleUpgradePanelView();
    if (offer.playerList != dialog->PlayerTabInFront())
      return TapOn(offer.playerList ? static_cast<Engine::Selectable*>(dialog->_playerSelect) : dialog->_assembleSelect, at);
    if (panel && offer.row < static_cast<int>(panel->UpgradeButtons().size())) {
      UpgradeButtonView* row = panel->UpgradeButtons()[static_cast<std::size_t>(offer.row)];
      if (row && TapOn(row->_upgradeByCoinsButton, at)) {
        _wanted = offer;
        _wantedSteps = StepsBought(offer);
        return true;
      }
    }
  }
  return TapOn(dialog->_closeDialogButton, at);
}

}  // namespace Autopilot
