#pragma once
// When the program's frame loop stops, from --frames and --seconds.
//
// Both count the frames of play: from the moment the level has started, so that even
// `--frames 0` reports a started game. A time limit stops at the first frame whose game time
// has reached it, never one later; with a fixed frame time it is turned into a frame count
// once, because a sum of many 1/60 s steps drifts below the whole second it should reach.
#include <algorithm>
#include <cmath>
#include <optional>

namespace App {

class RunLimit {
 public:
  /// `fixedStep`: the frame time in seconds when it is fixed (headless, offscreen); 0 when
  /// frames take real time (a window).
  RunLimit(std::optional<long> frames, std::optional<double> seconds, double fixedStep)
      : _frames(frames), _seconds(seconds) {
    if (!_seconds || fixedStep <= 0) return;
    // The tolerance absorbs the decimal form of S (0.1 s is 6 frames, not 7).
    const double needed = std::max(0.0, std::ceil(*_seconds / fixedStep - 1e-6));
    if (needed < 1e18) {  // more frames than that: as good as no limit
      const long n = static_cast<long>(needed);
      _frames = _frames ? std::min(*_frames, n) : n;
    }
    _seconds.reset();
  }

  /// Whether the loop runs no further frame after `framesPlayed` frames and `secondsPlayed`
  /// of game time.
  bool Reached(long framesPlayed, double secondsPlayed) const {
    if (_frames && framesPlayed >= *_frames) return true;
    return _seconds && secondsPlayed + 1e-9 >= *_seconds;
  }

 private:
  std::optional<long> _frames;
  std::optional<double> _seconds;
};

}  // namespace App
