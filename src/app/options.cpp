/*
 * Turns the command line into an Options value or an error text. ParseOptions reads the arguments
 * from left to right and returns at the first bad one; rules about combinations wait until the
 * loop is over, so they hold whatever order the flags come in. A repeated value flag overwrites
 * the earlier value. Nothing here prints or exits: the caller must look at the error before it
 * uses the options.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace App {
namespace {
// Succeeds only when the whole text is one number: "12x" stops short of the end and an empty text
// has nothing to convert. from_chars also refuses leading spaces and a plus sign, ignores the
// locale, and reports a value too large for T as an error. For a double it accepts "inf" and
// "nan", so callers must check for those themselves.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [p, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && p == last;
}
// Splits at the first 'x': "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is
// not a number. w and h may already be overwritten when this returns false, so the caller must not
// use them then.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 && h >= 64 &&
         w <= 8192 && h <= 8192;
}

struct GoalName {
  const char* name;
  UntilGoal goal;
};
// This table serves both directions, parsing --until and naming a goal in messages. A new goal
// needs a row here, and its name must also be added by hand to the --until error text and to
// Usage.
constexpr GoalName kGoals[] = {
    {"all-lines", UntilGoal::AllLines},
    {"stage:motorcycle", UntilGoal::MotorcycleStage},
    {"stage:oldCar", UntilGoal::OldCarStage},
};
}  // namespace

const char* UntilGoalName(UntilGoal goal) {
  for (const GoalName& g : kGoals)
    if (g.goal == goal) return g.name;
  // Reached only for a goal that has no row in kGoals.
  return "?";
}

// The limits quoted in this text, such as 0.25 for --frame-times, repeat checks made in
// ParseOptions and must be changed along with them. main prints it to standard output for --help
// and to the error stream after a parse error.
std::string Usage() {
  return "usage: factory-game [options]\n"
         "  (no option)        open a 540x960 window and play (needs a display)\n"
         "  --headless         no window and no GL; fixed frame time of 1/60 s\n"
         "  --offscreen        render without a window (SDL offscreen driver, no X server needed)\n"
         "  --size WxH         window or offscreen size in pixels (default 540x960)\n"
         "  --frames N         quit after N frames of play (counted once the level has started)\n"
         "  --seconds S        quit at the first frame whose game time reaches S seconds\n"
         "  --seed N           seed of every random draw (default 1)\n"
         "  --data-dir DIR     where the save lives (default: the per-user preference folder)\n"
         "  --assets-dir DIR   where the designer data lives (default: the game's assets folder)\n"
         "  --screenshot FILE  write a PNG of the last frame at exit (needs a window or --offscreen)\n"
         "  --summary          print one JSON line with the game's state at exit\n"
         "  --reset            delete the saved progress before starting (asks nothing)\n"
         "  --preset NAME      start the level from a named preset of assets/GamePresets/presets.json\n"
         "  --autopilot        a bot plays through the joystick (watch it in the window)\n"
         "  --until [GOAL]     play until GOAL, printing each line bought and each stage done with its\n"
         "                     game time since level start; exit 0 once GOAL holds (checked after each\n"
         "                     frame, so a goal met at start ends after the first), 3 when the run ends\n"
         "                     first (--frames, --seconds, closed window). GOAL (default all-lines):\n"
         "                       all-lines         the bicycle, motorcycle and old-car lines are all open\n"
         "                       stage:motorcycle  the motorcycle stage is reached: its line is open\n"
         "                       stage:oldCar      the old-car stage is reached: its line is open\n"
         "                     (a stage becomes current when its line is bought; a line a preset opened counts)\n"
         "  --cheats           open the developer panel at level start (F1 opens and closes it in any run)\n"
         "  --publisher-delay S  the publisher stand-in reports ready only after S seconds of game time\n"
         "                     (the boot waits in the boot scene until then); default 0\n"
         "  --record FILE      write a replay of the run to FILE: the seed, the stored records the level\n"
         "                     starts from and every input with the frame and frame time it came in\n"
         "  --replay FILE      play FILE back headless to the same end (takes only --summary, --data-dir\n"
         "                     and --assets-dir; without --data-dir a passing folder is used). A file\n"
         "                     that is not a whole replay is refused with status 2\n"
         "  --frame-times MIN:MAX  headless or offscreen: each frame's time drawn between MIN and MAX\n"
         "                     seconds (0 < MIN <= MAX <= 0.25) instead of 1/60 s, as a window's vary\n"
         "  --timeline FILE    write the game's state (the summary's fields) once a game second to FILE\n"
         "  --help             show this text\n";
}

// Options are filled in place, so after an error the result still holds whatever was read before
// it. --help does not end the scan: an unknown flag after it is still an error, and main reports
// errors before it looks at help.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  // Moves the caller's i onto the value, so the loop's own ++i then steps past it. The next
  // argument is taken whatever it looks like, which lets "--frames -5" reach the range check and
  // get its own message.
  auto need = [&](std::size_t& i, const std::string& flag, std::string& value) {
    if (i + 1 >= args.size()) {
      r.error = flag + " needs a value";
      return false;
    }
    value = args[++i];
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--offscreen") o.offscreen = true;
    else if (a == "--summary") o.summary = true;
    else if (a == "--reset") o.reset = true;
    else if (a == "--autopilot") o.autopilot = true;
    else if (a == "--cheats") o.cheats = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") {
      if (!need(i, a, v)) return r;
      long n = 0;
      if (!ParseNumber(v, n) || n < 0) { r.error = "--frames expects a whole number >= 0, got '" + v + "'"; return r; }
      o.frames = n;
    } else if (a == "--seconds") {
      if (!need(i, a, v)) return r;
      double s = 0;
      // isfinite is needed because "inf" and "nan" parse as doubles, and neither is below zero.
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) { r.error = "--seconds expects a number >= 0, got '" + v + "'"; return r; }
      o.seconds = s;
    } else if (a == "--seed") {
      if (!need(i, a, v)) return r;
      // With an unsigned type from_chars refuses a minus sign instead of wrapping it round, so no
      // range check follows.
      std::uint64_t s = 0;
      if (!ParseNumber(v, s)) { r.error = "--seed expects a whole number >= 0, got '" + v + "'"; return r; }
      o.seed = s;
    } else if (a == "--size") {
      if (!need(i, a, v)) return r;
      if (!ParseSize(v, o.width, o.height)) { r.error = "--size expects WxH between 64 and 8192, got '" + v + "'"; return r; }
    } else if (a == "--data-dir") {
      if (!need(i, a, v)) return r;
      // main reads an empty folder as the flag not being given and would quietly use the default
      // one, so an empty value is refused here.
      if (v.empty()) { r.error = "--data-dir needs a folder"; return r; }
      o.dataDir = v;
    } else if (a == "--assets-dir") {
      if (!need(i, a, v)) return r;
      if (v.empty()) { r.error = "--assets-dir needs a folder"; return r; }
      o.assetsDir = v;
    } else if (a == "--preset") {
      if (!need(i, a, v)) return r;
      if (v.empty()) { r.error = "--preset needs a preset name"; return r; }
      o.preset = v;
    } else if (a == "--publisher-delay") {
      if (!need(i, a, v)) return r;
      double s = 0;
      // main turns the delay into a number of start frames held in an int; the cap of 3600 seconds
      // keeps that near 216,000 at 60 frames a second.
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s > 3600) {
        r.error = "--publisher-delay expects seconds between 0 and 3600, got '" + v + "'";
        return r;
      }
      o.publisherDelay = s;
    } else if (a == "--until") {
      // The goal is optional: a following flag (or nothing) leaves the default.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        o.until = UntilGoal::AllLines;
        continue;
      }
      // Only a leading "--" marks a flag here, so "--until -h" takes "-h" as the goal and refuses
      // it.
      v = args[++i];
      // Cleared first because an empty value means no match below; otherwise the goal of an
      // earlier --until would hide a bad name in this one.
      o.until.reset();
      for (const GoalName& g : kGoals)
        if (v == g.name) o.until = g.goal;
      if (!o.until) {
        r.error = "--until expects all-lines, stage:motorcycle or stage:oldCar, got '" + v + "'";
        return r;
      }
    } else if (a == "--record" || a == "--replay") {
      if (!need(i, a, v)) return r;
      if (v.empty()) { r.error = a + " needs a file name"; return r; }
      (a == "--record" ? o.record : o.replay) = v;
    } else if (a == "--timeline") {
      if (!need(i, a, v)) return r;
      if (v.empty()) { r.error = "--timeline needs a file name"; return r; }
      o.timeline = v;
    } else if (a == "--frame-times") {
      if (!need(i, a, v)) return r;
      const auto colon = v.find(':');
      double lo = 0, hi = 0;
      // The negated comparisons also refuse "nan", since any comparison with it is false, and the
      // upper limit rules out "inf". Equal ends are allowed: "0.02:0.02" passes.
      if (colon == std::string::npos || !ParseNumber(v.substr(0, colon), lo) || !ParseNumber(v.substr(colon + 1), hi) ||
          !(lo > 0) || !(hi >= lo) || !(hi <= 0.25)) {
        r.error = "--frame-times expects MIN:MAX seconds with 0 < MIN <= MAX <= 0.25, got '" + v + "'";
        return r;
      }
      o.frameTimeRange = std::make_pair(lo, hi);
    } else if (a == "--screenshot") {
      if (!need(i, a, v)) return r;
      if (v.empty()) { r.error = "--screenshot needs a file name"; return r; }
      o.screenshot = v;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // Checked after the loop so that --replay may stand anywhere among the flags. The seed is tested
  // for being given, not for its value, so "--seed 0" counts as a conflict, while
  // "--publisher-delay 0" equals the default and passes.
  if (!o.replay.empty()) {
    // A replay starts from what its file holds and plays only its inputs.
    const bool other = o.offscreen || o.frames || o.seconds || o.seed || !o.screenshot.empty() || o.reset ||
                       !o.preset.empty() || o.autopilot || o.until || o.cheats || o.publisherDelay != 0 ||
                       !o.record.empty() || o.frameTimeRange || !o.timeline.empty();
    if (other) r.error = "--replay takes only --summary, --data-dir and --assets-dir (the rest comes from the file)";
    // With headless set, main opens no display, sound or vibration device for the replay. The
    // return skips the checks below, which concern runs that are played live.
    o.headless = true;
    return r;
  }
  // At most one of these messages is reported, the first that applies. Drawn frame times need a
  // run without a window because in a window main overwrites the step with the measured clock
  // time.
  if (o.frameTimeRange && !o.headless && !o.offscreen) r.error = "--frame-times needs --headless or --offscreen";
  else if (o.headless && o.offscreen) r.error = "--headless and --offscreen exclude each other";
  else if (o.headless && !o.screenshot.empty()) r.error = "--screenshot needs rendering: use --offscreen or a window";
  return r;
}

}  // namespace App
