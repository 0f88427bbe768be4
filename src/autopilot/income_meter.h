#pragma once
// The income of each line, as a player would judge it: the products each line built over the
// last minutes of play (sampled every few seconds from the stage records) times its product's
// price. The upgrade economics weigh an upgrade's gain against it.
#include <cstddef>
#include <vector>

namespace Autopilot {

class IncomeMeter {
 public:
  /// `window`: seconds of play the income is measured over; `minWindow`: no income is told
  /// on less play than this.
  IncomeMeter(float window, float minWindow);
  /// Forgets every sample (a new level).
  void Reset();
  /// Samples the stage records when a sampling is due. Call every frame.
  void Tick(double now);
  /// Coins per second line `line` (its index in the line table) brought lately; -1 when too
  /// little play was measured or there is no such line.
  float LineIncome(int line) const;
  /// Whether any line's income has been measured.
  bool AnyMeasured() const;
  int Lines() const { return static_cast<int>(_lines); }

 private:
  static constexpr std::size_t kSamples = 32;
  static constexpr double kSamplePeriod = 4.0;  // seconds between two samples

  float _window, _minWindow;
  std::size_t _lines;
  std::vector<double> _time;  ///< of each sample; -1 = none
  std::vector<int> _built;    ///< products each line had built, `_lines` per sample
  std::size_t _next = 0;
  double _nextTime = 0;
};

}  // namespace Autopilot
