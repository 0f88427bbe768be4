// One headless frame of the factory with all three lines at work and the autopilot playing
// (walking, loading, unloading, fetching tools): the cost of whole play, per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/autopilot/autopilot_session.h"

static void BM_AllLinesWithAutopilotFrame(benchmark::State& state) {
  AutopilotSession::Session game("All lines open", 3);
  if (!game.ok) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  game.Play(120.0);  // every line has risen and is building
  std::vector<double> micros;
  micros.reserve(1 << 20);
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    game.Frame();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
  }
  state.SetLabel("three lines and the autopilot, headless");
}
BENCHMARK(BM_AllLinesWithAutopilotFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
