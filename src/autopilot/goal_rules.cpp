/*
 * Scores the places in the situation for each kind of goal and writes the winner into the choice.
 * The rules share one pattern: decline early, offer the usable candidates to a BestChoice where
 * the lowest score wins, then copy the winner's index and position. `out` is written only when a
 * rule applies. The indexes point into the situation's lists, so they hold only for that
 * situation. Apart from CargoClock and the PlaceGoal passed to Progress, nothing is remembered
 * between calls.
 */
#include "autopilot/goal_rules.h"

#include "autopilot/best_choice.h"
#include "autopilot/floor.h"

namespace Autopilot {

namespace {
/// Straight-line distance: cheap, and on an open factory floor close enough to rank places.
float PathLength(glm::vec3 from, glm::vec3 to) { return FlatDistance(from, to); }
// Share of the room in use: 3 loaded and 1 free give 0.75. Callers skip stations with no free room
// first, which keeps the divisor above zero.
float Fill(int loaded, int free) { return static_cast<float>(loaded) / static_cast<float>(loaded + free); }
}  // namespace

// Each carried kind has its own start time, cleared once something wants it. With `seconds` at 8,
// a kind first unwanted at 10 counts as useless from 18. The loop goes on after finding one, so
// the clocks of the other carried kinds are kept up too.
bool CargoClock::UselessFor(const Situation& s, double seconds) {
  bool useless = false;
  for (int k = 0; k < kItemKinds; ++k) {
    if (s.carried[static_cast<std::size_t>(k)] == 0) continue;
    const auto t = static_cast<GameItemsType>(k);
    bool wanted = t == GameItemsType::FixTools && s.AnyBroken();
    for (const StationSight& z : s.stations)
      if (z.type == t && z.free > 0) wanted = true;
    double& since = _since[static_cast<std::size_t>(k)];
    if (wanted) {
      since = 0;
      continue;
    }
    if (since == 0) since = s.now;
    if (s.now - since >= seconds) useless = true;
  }
  return useless;
}

namespace Rules {

bool RepairDelivery(const Situation& s, GoalChoice* out) {
  if (s.Carried(GameItemsType::FixTools) == 0) return false;
  BestChoice best;
  // Distance alone is the score; of two equally near machines the first in the list stays.
  for (std::size_t i = 0; i < s.machines.size(); ++i)
    if (s.machines[i].broken) best.Offer(i, PathLength(s.at, s.machines[i].position));
  if (!best) return false;
  out->goal = Goal::RepairAt;
  out->index = best.Index();
  out->target = s.machines[static_cast<std::size_t>(best.Index())].position;
  return true;
}

bool Delivery(const Situation& s, const PilotSettings& p, GoalChoice* out) {
  if (s.carriedTotal == 0) return false;
  // The emptiest station first (it runs dry first); among equals, the nearer.
  BestChoice best;
  for (std::size_t i = 0; i < s.stations.size(); ++i) {
    const StationSight& z = s.stations[i];
    if (s.Carried(z.type) == 0 || z.free <= 0) continue;
    // Fullness and walk are added in the same points, so a near station can beat an emptier one.
    // With fullStationPoints at 40, stations a quarter and three quarters full score 10 and 30
    // before starving and distance; the emptier one wins unless its walk costs 20 points more.
    best.Offer(i, Fill(z.loaded, z.free) * p.fullStationPoints - z.starving + p.distanceWeight * PathLength(s.at, z.position));
  }
  if (!best) return false;
  const StationSight& z = s.stations[static_cast<std::size_t>(best.Index())];
  out->goal = Goal::UnloadAt;
  out->index = best.Index();
  out->type = z.type;
  out->target = z.position;
  return true;
}

bool ToolFetch(const Situation& s, GoalChoice* out) {
  if (!s.AnyBroken() || s.carriedTotal >= s.capacity) return false;
  // A tool in hand is RepairDelivery's case, so a second one is not fetched.
  if (s.Carried(GameItemsType::FixTools) > 0) return false;
  BestChoice best;
  for (std::size_t i = 0; i < s.stocks.size(); ++i)
    if (s.stocks[i].type == GameItemsType::FixTools) best.Offer(i, PathLength(s.at, s.stocks[i].position));
  if (!best) return false;
  out->goal = Goal::LoadAt;
  out->index = best.Index();
  out->type = GameItemsType::FixTools;
  out->target = s.stocks[static_cast<std::size_t>(best.Index())].position;
  return true;
}

bool Fetch(const Situation& s, const PilotSettings& p, GoalChoice* out) {
  if (s.carriedTotal >= s.capacity) return false;
  // The station that will run dry first, whose parts a stock has (or will soon have).
  BestChoice best;
  for (const StationSight& z : s.stations) {
    // With 2 loaded, 4 free and 3 such parts carried, 1 place is left and the fill counts as 2/3.
    // A station that the carried parts would fill drops out.
    const int free = z.free - s.Carried(z.type);  // what is carried fills it already
    if (free <= 0) continue;
    const float fill = Fill(z.loaded, free);
    for (std::size_t i = 0; i < s.stocks.size(); ++i) {
      const StockSight& pad = s.stocks[i];
      if (pad.type != z.type) continue;
      const float wait = pad.ready > 0 ? 0.0f : p.emptyStockPoints;
      // Scores a stock and station pair but keeps only the stock's index. A stock serving several
      // stations is offered once for each, and its best score counts. An empty stock pays
      // emptyStockPoints rather than being ruled out, so the worker may go and wait there.
      best.Offer(i, fill * p.fullStationPoints - z.starving + wait +
                        p.distanceWeight * (PathLength(s.at, pad.position) + PathLength(pad.position, z.position)));
    }
  }
  if (!best) return false;
  const StockSight& pad = s.stocks[static_cast<std::size_t>(best.Index())];
  out->goal = Goal::LoadAt;
  out->index = best.Index();
  out->type = pad.type;
  out->target = pad.position;
  return true;
}

bool Sell(const Situation& s, const PilotSettings& p, bool blocked, GoalChoice* out) {
  BestChoice best;
  for (std::size_t i = 0; i < s.shops.size(); ++i) {
    const ShopSight& shop = s.shops[i];
    if (shop.sellable == 0 || shop.waiting == 0) continue;
    if (blocked && shop.sellable < shop.slots) continue;
    // A few products are not worth the walk unless their shop stands next to us.
    const float d = PathLength(s.at, shop.position);
    if (!blocked && shop.sellable < p.sellBatch && d > p.nearPile) continue;
    // Each parked product cancels productWorth of distance: at 2 per product, 4 products 6 away
    // score -2 and beat 1 product 3 away at 1. Negative scores are fine, since only the order
    // matters.
    best.Offer(i, d - p.productWorth * static_cast<float>(shop.sellable));
  }
  if (!best) return false;
  const ShopSight& shop = s.shops[static_cast<std::size_t>(best.Index())];
  out->goal = Goal::SellAt;
  out->index = best.Index();
  out->target = shop.position;
  out->count = shop.sellable;
  return true;
}

bool Collect(const Situation& s, const PilotSettings& p, bool urgent, GoalChoice* out) {
  BestChoice best;
  for (std::size_t i = 0; i < s.shops.size(); ++i) {
    const ShopSight& shop = s.shops[i];
    // Without this an empty pile close by would pass the nearPile test below.
    if (shop.pileItems == 0) continue;
    const float d = PathLength(s.at, shop.moneyPosition);
    const float notes = static_cast<float>(shop.pileItems), places = static_cast<float>(shop.pilePlaces);
    // Compared as notes against a share of the places, without dividing: at a fill of 0.9, a pile
    // with 20 places is urgent from 18 notes.
    const bool nearlyFull = notes >= p.urgentPileFill * places;
    const bool worthIt = notes >= p.worthPileFill * places || d <= p.nearPile;
    if (urgent ? !nearlyFull : !worthIt) continue;
    // Fullness decides whether a pile qualifies, but its coin value ranks it against the walk.
    best.Offer(i, d - p.coinWorth * static_cast<float>(shop.pileValue));
  }
  if (!best) return false;
  const ShopSight& shop = s.shops[static_cast<std::size_t>(best.Index())];
  out->goal = Goal::CollectAt;
  out->index = best.Index();
  out->target = shop.moneyPosition;
  out->count = shop.pileItems;
  return true;
}

bool Drop(const Situation& s, const PilotSettings& p, CargoClock& cargo, GoalChoice* out) {
  if (s.carriedTotal == 0) return false;
  // The clock is asked before the button, so useless time builds up even while the button is
  // hidden.
  if (!cargo.UselessFor(s, p.uselessSeconds) || !s.dropButton) return false;
  out->goal = Goal::Drop;
  out->index = -1;
  return true;
}

bool Progress(const Situation& s, PlaceGoal* goal, GoalChoice* out) {
  glm::vec3 target{0.0f};
  ProgressPlace place;
  // Choose may start or change the goal's visit, so call this only when the answer will be used.
  if (!goal || !goal->Choose(s.at, &target, &place)) return false;
  out->goal = Goal::Progress;
  out->index = -1;
  out->target = target;
  out->place = place;
  // Kept so that the visit can be run by the same goal that chose the place.
  out->placeGoal = goal;
  return true;
}

}  // namespace Rules
}  // namespace Autopilot
