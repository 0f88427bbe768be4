#pragma once
// The goal rules: each looks at what the pilot sees (situation.h) and names a place to walk to,
// or declines. Their order, which is the autopilot's rule of play, is in goal_order.h; the
// walking and the patience on the place are the pilot's (pilot.h).
#include <array>

#include <glm/glm.hpp>

#include "autopilot/pilot_settings.h"
#include "autopilot/situation.h"

namespace Autopilot {

/// What the worker is about to do. StepOff: a zone hands items over only to an actor that
/// walks onto it while its unloader is idle, so a visit that handed nothing over walks off the
/// zone before coming back. Progress: the place of a goal that runs its own visit there (a PlaceGoal).
enum class Goal { None, LoadAt, UnloadAt, RepairAt, SellAt, CollectAt, Drop, StepOff, Progress };

/// A place a goal of its own chose (a buy button, an upgrade pad), by what it is.
struct ProgressPlace {
  enum class Kind { None, BuyButton, UpgradePad, Arrow, HirePad };
  Kind kind = Kind::None;
  int index = -1;  ///< the button's tag, the pad's index among the level's pads of its kind, or the arrow's count of places
  bool operator==(const ProgressPlace&) const = default;
};

/// A goal that finds its own place and runs its own visit there: buying the next line and
/// upgrades (ProgressGoals). Hiring a helper or a tutorial step fits the same mould.
class PlaceGoal {
 public:
  virtual ~PlaceGoal() = default;
  /// A place worth walking to now, from `from`; true with its position and identity.
  virtual bool Choose(glm::vec3 from, glm::vec3* target, ProgressPlace* place) = 0;
  /// The worker stands on the chosen place; true once the visit is over, with `stepOff` set
  /// when the worker should walk off the place (it touches again only after a new entry).
  virtual bool VisitDone(bool* stepOff) = 0;
  /// The visit is given up (another goal was chosen).
  virtual void EndVisit() = 0;
};

/// The goal a rule chose. `index` is into the situation's list of that goal's places
/// (stocks for LoadAt, stations for UnloadAt, machines for RepairAt, shops for SellAt and
/// CollectAt); `count` is on a shop visit the products sellable or the notes on the pile.
struct GoalChoice {
  Goal goal = Goal::None;
  int index = -1;
  GameItemsType type = GameItemsType::PaintBicycle;  ///< LoadAt, UnloadAt: the kind to take or hand over
  glm::vec3 target{0.0f};
  int count = 0;
  ProgressPlace place;            ///< Progress: the place its goal chose
  PlaceGoal* placeGoal = nullptr; ///< Progress: the goal that runs the visit there
};

/// How long each carried kind has had nowhere to go: the drop rule's memory.
class CargoClock {
 public:
  void Reset() { _since.fill(0); }
  /// Whether something carried has been of no use for `seconds` (a station of its kind with
  /// room, or for a tool a broken machine, makes it of use again).
  bool UselessFor(const Situation& s, double seconds);

 private:
  std::array<double, kItemKinds> _since{};  ///< 0 = of use when last looked
};

namespace Rules {
/// A tool is carried and a machine is broken: the nearest broken machine.
bool RepairDelivery(const Situation& s, GoalChoice* out);
/// Carried parts a station takes now: the emptiest such station (the one that runs dry first),
/// weighed against the walk.
bool Delivery(const Situation& s, const PilotSettings& p, GoalChoice* out);
/// A machine is broken, no tool is carried and there is room: the nearest tool stock.
bool ToolFetch(const Situation& s, GoalChoice* out);
/// There is room: the stock of the station that will run dry first, weighed against the walk
/// there and on to the station.
bool Fetch(const Situation& s, const PilotSettings& p, GoalChoice* out);
/// `blocked`: only a shop whose row is full (its line waits) with clients queuing. Otherwise
/// any shop with products parked and clients queuing, a single product only when near.
bool Sell(const Situation& s, const PilotSettings& p, bool blocked, GoalChoice* out);
/// `urgent`: only a pile nearly full, on which the clients' payments wait. Otherwise a pile
/// half full, or any a few steps away.
bool Collect(const Situation& s, const PilotSettings& p, bool urgent, GoalChoice* out);
/// What is carried has been of no use for a while, and the drop button shows: drop it.
bool Drop(const Situation& s, const PilotSettings& p, CargoClock& cargo, GoalChoice* out);
/// A goal of its own names a place.
bool Progress(const Situation& s, PlaceGoal* goal, GoalChoice* out);
}  // namespace Rules

}  // namespace Autopilot
