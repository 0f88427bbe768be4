#pragma once
// The autopilot's rule of play: at each decision (a few times a second) the first goal in this
// order that applies is the one the worker goes for. Each entry is a rule of goal_rules.h.
//
//    0. FollowArrow     the tutorial's arrow shows over a place: go there, stand until it moves
//                       on (arrow_goal.h);
//    1. RepairDelivery  a tool is carried and a machine is broken: bring it there;
//    2. Hire            a line's hire pad when its helper's hire pays for itself (hire_goal.h;
//                       it keeps the next line's price, so it takes nothing from the buy button,
//                       and it comes before the upgrades, which spend every coin above that);
//    3. Progress        the next line's buy button once the coins pay it off, or an upgrade pad
//                       when an upgrade pays back (progress_goals.h);
//    4. SellBlocked     a shop's parking row is full (its line waits) and clients queue: sell;
//    5. Delivery        parts are carried that a bunker or tank takes now: bring them to the
//                       emptiest such one;
//    6. ToolFetch       a machine is broken and there is room on the stack: fetch a tool;
//    7. CollectUrgent   a money pile is nearly full (payments wait): collect it;
//    8. Sell            products are parked and clients queue: sell;
//    9. Fetch           a bunker or tank has room: fetch its parts from a stock, the emptiest
//                       one first;
//   10. Collect         a money pile is worth the walk (half full, or a few steps away);
//   11. Drop            what is carried is of no use to any station for a while: drop it.
//
// Before any of them, whenever the new-production popup or the upgrade dialog shows, its
// buttons are tapped (the pilot does, in Tick). A new goal (hiring a helper, a tutorial step)
// is one more GoalRule, its place in kGoalOrder and its case in RuleApplies; one that finds
// its own place and runs its own visit is a PlaceGoal handed in through GoalSources.
#include <array>
#include <string_view>

#include "autopilot/goal_rules.h"

namespace Autopilot {

enum class GoalRule {
  None,
  FollowArrow,
  RepairDelivery,
  Hire,
  Progress,
  SellBlocked,
  Delivery,
  ToolFetch,
  CollectUrgent,
  Sell,
  Fetch,
  Collect,
  Drop,
};

inline constexpr std::array kGoalOrder{
    GoalRule::FollowArrow, GoalRule::RepairDelivery, GoalRule::Hire,  GoalRule::Progress,
    GoalRule::SellBlocked, GoalRule::Delivery,       GoalRule::ToolFetch, GoalRule::CollectUrgent,
    GoalRule::Sell,        GoalRule::Fetch,          GoalRule::Collect,   GoalRule::Drop,
};

/// The rule's name as written above ("SellBlocked"), for messages and tests.
std::string_view GoalRuleName(GoalRule rule);

/// What the rules consult beyond the situation: the goals that run their own visits and the
/// drop rule's memory.
struct GoalSources {
  PlaceGoal* progress = nullptr;
  CargoClock* cargo = nullptr;
  PlaceGoal* arrow = nullptr;  ///< the tutorial's arrow, as the player sees it
  PlaceGoal* hire = nullptr;   ///< hiring a line's helper at its pad
};

/// Whether `rule` applies now, with its choice in `out`.
bool RuleApplies(GoalRule rule, const Situation& s, const PilotSettings& p, const GoalSources& sources,
                 GoalChoice* out);

/// The first rule of kGoalOrder that applies, with its choice in `out`; GoalRule::None when
/// none does. Rules after the chosen one are not asked (the drop rule's memory and a progress
/// goal's visit change only when they are).
GoalRule ChooseGoal(const Situation& s, const PilotSettings& p, const GoalSources& sources, GoalChoice* out);

}  // namespace Autopilot
