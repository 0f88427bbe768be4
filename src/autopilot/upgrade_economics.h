#pragma once
// Which upgrade is worth its price (the choice rule).
//
// An upgrade is worth its price when it pays back within three minutes of play
// (`paybackSeconds`; the level's economy means upgrades to pay back in two or three). What it
// brings back is estimated as its relative gain times the income it speeds up (income_meter.h):
//   worker carry:          gain = step ÷ value (the lines wait for the worker, and each trip
//                          brings that much more), on the income of all open lines;
//   worker speed:          gain = 0.6 × step ÷ value (walking is about that share of a round
//                          trip; loading and unloading take their own time), same;
//   a station's bunker:    gain = a quarter of step ÷ value (a deeper bunker only bridges the
//                          worker's round trips), on its line's income;
//   a line's endurance:    gain = a quarter of step ÷ value (fewer breakdowns to repair), on
//                          its line's income.
// The coins for the next line to buy are always kept (its price, known before its button
// shows). Above that: among the upgrades that pay back and that the coins cover, the best
// return per coin is bought first. Before the next line's button shows, coins above its price
// have no other use, so an upgrade that speeds anything up is bought from them even when it
// pays back later (the stage's product count, not money, is what the player waits for then);
// the ones that pay back still come first. The price of a helper's hire that pays for itself
// (hire_economics.h) is kept as well, after the next line's.
#include "autopilot/pilot_settings.h"

namespace Gameplay::Balance {
class UpgradeGroundButtonController;
struct UpgradeListModel;
struct BalanceFieldNameModel;
}  // namespace Gameplay::Balance

namespace Autopilot {

class IncomeMeter;
class ProgressPlaces;
class HireGoal;

/// One upgrade step on offer: a row of one of a pad's two lists.
struct UpgradeOffer {
  const Gameplay::Balance::UpgradeListModel* list = nullptr;
  int row = -1;             ///< index in the list, which is also the row in its tab
  bool playerList = false;  ///< the worker's list (the player tab) or the line's
  float worth = 0;          ///< coins it brings back within the payback time, per coin of price
};

class UpgradeEconomics {
 public:
  UpgradeEconomics(const ProgressSettings& settings, const IncomeMeter& income, const ProgressPlaces& places)
      : _settings(settings), _income(income), _places(places) {}

  /// The hires whose price the upgrades leave untouched.
  void KeepForHires(const HireGoal* hires) { _hires = hires; }

  /// Relative gain of one upgrade step of a field (see the rule above); 0 for one that gains
  /// nothing worth counting.
  static float Gain(const Gameplay::Balance::BalanceFieldNameModel& field, float value, float step);

  /// The best upgrade a pad's two lists offer for the coins free to spend; false when none is
  /// worth buying.
  bool BestOffer(const Gameplay::Balance::UpgradeGroundButtonController* pad, UpgradeOffer* best) const;
  /// Steps of the offer's field bought so far.
  static int StepsBought(const UpgradeOffer& offer);

 private:
  /// `surplus`: the coins lie above what the next line needs and may buy any gain.
  void Judge(const Gameplay::Balance::UpgradeListModel* list, bool playerList, int spendable, bool surplus,
             UpgradeOffer* best) const;

  const ProgressSettings& _settings;
  const IncomeMeter& _income;
  const ProgressPlaces& _places;
  const HireGoal* _hires = nullptr;
};

}  // namespace Autopilot
