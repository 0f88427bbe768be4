#pragma once
// The per-frame figures the frame benchmarks report: median, 99th percentile and worst frame of
// the measured frames, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

/// Sorts `micros` and sets "median_us", "p99_us" and "max_us"; nothing when it is empty.
inline void ReportFrameTimes(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}
