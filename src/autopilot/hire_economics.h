#pragma once
// Whether hiring a line's helper is worth its price (the hire rule).
//
// A helper keeps its line's bunkers and tanks supplied for the hire time, so the worker's
// trips for that line are free for the other lines, the shops and the upgrades. What a hire is
// worth is estimated as the line's measured income (income_meter.h) over the hire time: a hire
// is bought when
//   - the line's helper is idle at its pad (not hired, its pad showing),
//   - the line's income over the hire time is at least `hireMargin` times the price (the
//     helper only frees the worker, so it must bring in well more than it costs),
//   - the coins pay the price and still keep the next line's price in hand (the reserve of
//     upgrade_economics.h: a new line is worth more than any hire).
// An unmeasured income (too little play) buys no hire. A hire that would pay but for the coins
// is saved for: the upgrades leave its price untouched (upgrade_economics.h), since above the
// next line's price the upgrades only speed play up, and a helper does more for its line than
// any one upgrade step.
namespace Autopilot {

/// One hire pad as the pilot judges it.
struct HireOffer {
  int price = 0;            ///< coins for the hire
  float hireSeconds = 0;    ///< how long it lasts, game seconds
  float lineIncome = -1;    ///< coins per second the helper's line brought lately; -1 = unmeasured
  int coins = 0;            ///< coins in hand
  int reserve = 0;          ///< coins kept for the next line
  bool helperIdle = false;  ///< the helper stands at its pad and the pad shows
};

/// Whether the hire would pay for itself by the rule above, the coins aside: worth saving for.
bool HireWorthSaving(const HireOffer& offer, float hireMargin);
/// Whether the hire pays for itself by the rule above, and the coins pay it now.
bool HirePaysOff(const HireOffer& offer, float hireMargin);

}  // namespace Autopilot
