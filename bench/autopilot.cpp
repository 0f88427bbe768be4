// One headless frame of the factory with all three lines at work and the autopilot playing
// (walking, loading, unloading, fetching tools): the cost of whole play, per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "frame_allocations.h"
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
  AllocationTally tally;
  for (auto _ : state) MeasuredFrame(tally, micros, [&] { game.Frame(); });
  tally.Report(state);
  ReportFrameTimes(state, micros);
  state.SetLabel("three lines and the autopilot, headless");
}
BENCHMARK(BM_AllLinesWithAutopilotFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
