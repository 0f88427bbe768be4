/*
 * Maps each goal rule to its name and its test, and picks the first in kGoalOrder that applies.
 * ChooseGoal walks the order, RuleApplies passes the situation, settings and sources to the
 * matching function in Rules, and that function fills the choice.
 */
#include "autopilot/goal_order.h"

namespace Autopilot {

std::string_view GoalRuleName(GoalRule rule) {
  switch (rule) {
    case GoalRule::None: return "None";
    case GoalRule::FollowArrow: return "FollowArrow";
    case GoalRule::RepairDelivery: return "RepairDelivery";
    case GoalRule::Progress: return "Progress";
    case GoalRule::Hire: return "Hire";
    case GoalRule::SellBlocked: return "SellBlocked";
    case GoalRule::Delivery: return "Delivery";
    case GoalRule::ToolFetch: return "ToolFetch";
    case GoalRule::CollectUrgent: return "CollectUrgent";
    case GoalRule::Sell: return "Sell";
    case GoalRule::Fetch: return "Fetch";
    case GoalRule::Collect: return "Collect";
    case GoalRule::Drop: return "Drop";
  }
  // Reached only by a value outside the enum; with no default case, compilers can warn about a
  // rule left out of the switch.
  return "unknown";
}

bool RuleApplies(GoalRule rule, const Situation& s, const PilotSettings& p, const GoalSources& sources,
                 GoalChoice* out) {
  switch (rule) {
    case GoalRule::None: return false;
    // The arrow, progress and hire rules share one function and differ only in the PlaceGoal
    // passed; a null source makes the rule decline.
    case GoalRule::FollowArrow: return Rules::Progress(s, sources.arrow, out);
    case GoalRule::RepairDelivery: return Rules::RepairDelivery(s, out);
    case GoalRule::Progress: return Rules::Progress(s, sources.progress, out);
    case GoalRule::Hire: return Rules::Progress(s, sources.hire, out);
    case GoalRule::SellBlocked: return Rules::Sell(s, p, true, out);
    case GoalRule::Delivery: return Rules::Delivery(s, p, out);
    case GoalRule::ToolFetch: return Rules::ToolFetch(s, out);
    case GoalRule::CollectUrgent: return Rules::Collect(s, p, true, out);
    case GoalRule::Sell: return Rules::Sell(s, p, false, out);
    case GoalRule::Fetch: return Rules::Fetch(s, p, out);
    case GoalRule::Collect: return Rules::Collect(s, p, false, out);
    // Without a cargo clock the rule declines before the pointer is dereferenced.
    case GoalRule::Drop: return sources.cargo && Rules::Drop(s, p, *sources.cargo, out);
  }
  return false;
}

// Fields the chosen rule doesn't set keep the caller's values, so pass a fresh GoalChoice. With
// none applying, `out` is left as it was.
GoalRule ChooseGoal(const Situation& s, const PilotSettings& p, const GoalSources& sources, GoalChoice* out) {
  for (GoalRule rule : kGoalOrder)
    if (RuleApplies(rule, s, p, sources, out)) return rule;
  return GoalRule::None;
}

}  // namespace Autopilot
