/*
 * Picks the nearest hire pad whose hire pays and follows the visit to it. Find fills two parallel
 * vectors, the pads and the line each belongs to; Offer turns an index into them into plain
 * numbers, which PaysOff and Saving put to the hire rules. Choose sets the pad being visited,
 * VisitDone watches the dialog once the worker stands there, and EndVisit clears the visit's
 * state.
 */
#include "autopilot/hire_goal.h"

#include "autopilot/best_choice.h"
#include "autopilot/floor.h"
#include "autopilot/game_records.h"
#include "autopilot/hire_economics.h"
#include "autopilot/income_meter.h"
#include "autopilot/progress_places.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "helpers/hire_helper_dialog_view.h"
#include "helpers/npc_helper.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace Autopilot {

HireGoal::HireGoal(Engine::World& world, const ProgressSettings& settings, const IncomeMeter& income,
                   const ProgressPlaces& places)
    : _world(world), _settings(settings), _income(income), _places(places) {}

void HireGoal::Find(Engine::World& world) {
  // The visit holds an index into _pads, which could name another pad once the list is rebuilt.
  EndVisit();
  _pads.clear();
  _padLine.clear();
  _scratch.clear();
  world.FindObjectsOfType(_scratch, true);
  Factory* factory = _places.TheFactory();
  for (NPCHireButton* pad : _scratch) {
    int line = -1;
    const AssemblyLine* owner = pad->GetGameObject()->GetComponentInParent<AssemblyLine>();
    // Without a factory or a matching line the pad keeps -1 but still gets its entry, so both
    // vectors stay in step.
    for (int i = 0; factory && owner && i < _income.Lines(); ++i)
      if (factory->Line(i) == owner) line = i;
    _pads.emplace_back(pad);
    _padLine.push_back(line);
  }
}

bool HireGoal::Offer(int index, HireOffer* offer) const {
  NPCHireButton* pad = index >= 0 && index < static_cast<int>(_pads.size()) ? _pads[static_cast<std::size_t>(index)].Get() : nullptr;
  const NPCHelper* helper = pad && pad->Controller() ? pad->Controller()->Helper() : nullptr;
  const int line = helper ? _padLine[static_cast<std::size_t>(index)] : -1;
  if (line < 0) return false;
  offer->price = helper->Price();
  offer->hireSeconds = helper->HireDuration();
  offer->lineIncome = _income.LineIncome(line);
  offer->coins = Records::Coins();
  offer->reserve = _places.Reserve();
  offer->helperIdle = !helper->IsHired() && Showing(pad);
  return true;
}

bool HireGoal::PaysOff(int index) const {
  HireOffer offer;
  return _settings.hireHelpers && Offer(index, &offer) && HirePaysOff(offer, _settings.hireMargin);
}

int HireGoal::Saving() const {
  int saving = 0;
  HireOffer offer;
  // A saving of 0 means none found yet: worthy offers at 500, 300 and 400 leave 300.
  for (std::size_t i = 0; _settings.hireHelpers && i < _pads.size(); ++i)
    if (Offer(static_cast<int>(i), &offer) && HireWorthSaving(offer, _settings.hireMargin) && (saving == 0 || offer.price < saving))
      saving = offer.price;
  return saving;
}

bool HireGoal::Choose(glm::vec3 from, glm::vec3* target, ProgressPlace* place) {
  if (!_settings.hireHelpers) return false;
  BestChoice nearest;
  for (std::size_t i = 0; i < _pads.size(); ++i)
    if (PaysOff(static_cast<int>(i))) nearest.Offer(i, FlatDistance(from, _pads[i].Get()->GetTransform().Position()));
  if (!nearest) return false;
  const int chosen = nearest.Index();
  // Choosing the same pad again keeps the visit's progress; only a change of pad clears it.
  if (_visitPad != chosen) {
    EndVisit();
    _visitPad = chosen;
  }
  *target = _pads[static_cast<std::size_t>(chosen)].Get()->GetTransform().Position();
  *place = {ProgressPlace::Kind::HirePad, chosen};
  return true;
}

void HireGoal::EndVisit() {
  _visitPad = -1;
  _onPlace = false;
  _dialogSeen = false;
  _tapped = false;
}

// False until VisitDone has run once on the pad; the offer is judged again because coins and
// income may have changed.
bool HireGoal::WantsHireTap() const {
  return _onPlace && !_tapped && _visitPad >= 0 && PaysOff(_visitPad);
}

bool HireGoal::VisitDone(bool* stepOff) {
  if (stepOff) *stepOff = false;
  const double now = _world.TimeSinceStart();
  if (!_onPlace) {
    _onPlace = true;
    _arrived = now;
    _dialogSeen = false;
    _tapped = false;
  }
  const bool open = Showing(_places.HireDialog());
  if (open) _dialogSeen = true;
  // Over once a dialog that was seen has closed, or when none came within the patience: at 2
  // seconds, arriving at 10 ends the visit at 12. An open dialog has no time limit.
  const bool done = (_dialogSeen && !open) || (!_dialogSeen && now - _arrived >= _settings.hirePatience);
  if (done) {
    NPCHireButton* pad = _visitPad >= 0 ? _pads[static_cast<std::size_t>(_visitPad)].Get() : nullptr;
    const NPCHelper* helper = pad && pad->Controller() ? pad->Controller()->Helper() : nullptr;
    // A tap counts only if the helper is now hired; this must be read before EndVisit clears
    // _tapped.
    if (_tapped && helper && helper->IsHired()) ++_hires;
    // Off the pad either way: its dialog opens again only after the worker has left it.
    if (stepOff) *stepOff = true;
    EndVisit();
  }
  return done;
}

}  // namespace Autopilot
