#pragma once
// The autopilot's tuning, every number with its unit. Scores of the station rules (deliver,
// fetch) are in points, lower is better: a full station scores `fullStationPoints`, an empty
// one 0, each metre of walking adds `distanceWeight`. Scores of the shop rules (sell, collect)
// are in metres of walking, lower is better, less what the visit is worth.
namespace Autopilot {

/// Buying lines and upgrades (progress_goals.h, upgrade_economics.h).
struct ProgressSettings {
  bool buyUpgrades = true;
  float paybackSeconds = 180.0f;  ///< an upgrade must earn its price back within this much play
  float incomeWindow = 120.0f;    ///< seconds of play the income is measured over
  float minIncomeWindow = 30.0f;  ///< no upgrade is judged on less play than this, seconds
  float dialogSettle = 0.5f;      ///< seconds a dialog is shown before it is tapped (it grows in)
  float tapPause = 0.35f;         ///< seconds between two taps in a dialog (it redraws)
  float payPatience = 1.5f;       ///< seconds on a buy button without an instalment before leaving
  float padPatience = 2.0f;       ///< seconds on an upgrade pad without its dialog before leaving
  /// Worth (per coin of price) added to an upgrade that pays back within `paybackSeconds`, so
  /// that every one that does is bought before any that only speeds up play.
  float paysBackBonus = 1000.0f;
  bool hireHelpers = true;
  /// A hire is bought when its line's income over the hire time is this many times its price
  /// (hire_economics.h).
  float hireMargin = 1.5f;
  float hirePatience = 2.0f;  ///< seconds on a hire pad without its dialog before leaving
};

struct PilotSettings {
  // --- timing -----------------------------------------------------------------------------
  float decisionPeriod = 0.2f;     ///< seconds between two decisions
  float refreshPeriod = 4.0f;      ///< seconds between two walks of the scene (new stations show up then)

  // --- walking ----------------------------------------------------------------------------
  float arriveRadius = 0.3f;       ///< metres from a place's centre that count as on it
  float cornerRadius = 0.45f;      ///< metres from a path corner at which the next one is taken
  float stuckSeconds = 1.2f;       ///< seconds of little progress before a side-step
  float sideStepSeconds = 0.5f;    ///< seconds of a side-step
  float thumbY = 0.75f;            ///< where the thumb goes down, fraction of the screen height

  // --- patience on a place ----------------------------------------------------------------
  float loadPatience = 3.0f;       ///< seconds on a pad without a new item before leaving it
  float unloadPatience = 2.0f;     ///< seconds on a zone without handing an item over
  float sellPatience = 4.0f;       ///< seconds in a sell zone without a sale before leaving it
  float collectPatience = 1.0f;    ///< seconds on a money zone without taking a note
  float uselessSeconds = 8.0f;     ///< seconds a carried kind has nowhere to go before a drop

  // --- choosing a station (points) --------------------------------------------------------
  /// Points of a full station against an empty one's 0: the fill ranks stations.
  float fullStationPoints = 40.0f;
  /// Points per metre of walking: low enough that a far line standing empty is served before
  /// a near line's half-full bunker.
  float distanceWeight = 0.4f;
  /// A station that stands empty loses a point per second it has stood so (up to this many
  /// points), so that a far line left empty is served before the near stations that keep
  /// running dry.
  float starvingCap = 40.0f;
  /// Points added to a stock that has nothing lying ready (its items are still to come).
  float emptyStockPoints = 15.0f;

  // --- choosing a shop (metres) -----------------------------------------------------------
  float nearPile = 4.0f;           ///< metres within which one product or any note is worth the steps
  int sellBatch = 2;               ///< products parked that are worth a walk from farther than `nearPile`
  float productWorth = 10.0f;      ///< metres of walking a parked product is worth
  float coinWorth = 0.1f;          ///< metres of walking a coin on a pile is worth
  float urgentPileFill = 0.75f;    ///< fraction of a pile's places filled at which its payments wait
  float worthPileFill = 0.5f;      ///< fraction filled at which a pile is worth a walk from anywhere

  ProgressSettings progress;       ///< buying lines and upgrades
};

}  // namespace Autopilot
