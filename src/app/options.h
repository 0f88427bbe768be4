#pragma once
// Command-line flags of the game program.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace App {

/// What a goal run waits for (`--until`).
enum class UntilGoal {
  AllLines,         ///< "all-lines": the bicycle, motorcycle and old-car lines all open
  MotorcycleStage,  ///< "stage:motorcycle": the motorcycle line open, which makes its stage current
  OldCarStage,      ///< "stage:oldCar": the old-car line open, which makes its stage current
};
/// The goal's name as the flag spells it.
const char* UntilGoalName(UntilGoal goal);

struct Options {
  bool headless = false;             ///< no window and no GL; fixed frame time
  bool offscreen = false;            ///< real rendering through SDL's offscreen driver, no window
  std::optional<long> frames;        ///< quit after this many frames of play
  std::optional<double> seconds;     ///< quit at the first frame that reaches this much game time
  std::optional<std::uint64_t> seed; ///< seed of every random draw (default 1)
  std::string dataDir;               ///< the save; empty = the per-user preference folder
  std::string assetsDir;             ///< designer data; empty = the built-in location
  std::string screenshot;            ///< PNG of the last frame, written at exit
  int width = 540, height = 960;     ///< window or offscreen size
  bool summary = false;              ///< print one JSON line with the state at exit
  bool reset = false;                ///< delete the save before starting
  std::string preset;                ///< named preset applied to the level before it restores
  bool autopilot = false;            ///< the bot plays through the joystick
  std::optional<UntilGoal> until;    ///< stop with success once this is reached; none = no goal
  bool cheats = false;               ///< the developer panel opens at level start (F1 toggles it in any run)
  double publisherDelay = 0;         ///< game seconds before the publisher stand-in reports ready
  std::string record;                ///< write a replay of this run here
  std::string replay;                ///< play this replay back headless instead of playing
  /// Headless and offscreen: each frame's time drawn (with its own seed) between these two
  /// instead of the fixed step, as a real window's frames vary; none = the fixed step.
  std::optional<std::pair<double, double>> frameTimeRange;
  std::string timeline;              ///< one JSON line of the game's state per game second, for the balance report
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  ///< empty when the flags were understood
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();

}  // namespace App
