#pragma once
// The timing the benchmarks share: one frame (or one call) timed on the steady clock into a
// list of microseconds, and the figures reported from it (median, 99th percentile, worst).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

using FrameClock = std::chrono::steady_clock;

/// Runs `frame` and appends the microseconds it took to `micros` (reserve room beforehand: the
/// list must not grow inside a measured frame).
template <class F>
void TimeFrame(std::vector<double>& micros, F&& frame) {
  const auto t0 = FrameClock::now();
  frame();
  micros.push_back(std::chrono::duration<double, std::micro>(FrameClock::now() - t0).count());
}

/// The time at `num`/`den` of the sorted list (the last one past its end); 0 when empty.
inline double Percentile(const std::vector<double>& sorted, std::size_t num, std::size_t den) {
  if (sorted.empty()) return 0.0;
  return sorted[std::min(sorted.size() - 1, sorted.size() * num / den)];
}

/// Sorts `micros` and sets "median_us", "p99_us" and "max_us" (and "p999_us" with `p999`);
/// nothing when it is empty.
inline void ReportFrameTimes(benchmark::State& state, std::vector<double>& micros, bool p999 = false) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = Percentile(micros, 1, 2);
  state.counters["p99_us"] = Percentile(micros, 99, 100);
  if (p999) state.counters["p999_us"] = Percentile(micros, 999, 1000);
  state.counters["max_us"] = micros.back();
}
