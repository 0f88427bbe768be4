// One headless frame of the factory with all three lines at work and the autopilot playing
// (walking, loading, unloading, fetching tools): the cost of whole play, per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "frame_times.h"
#include "../tests/autopilot/autopilot_session.h"
#include "../tests/support/allocation_counter.h"
#include "platform/store/pref_store.h"

static void BM_AllLinesWithAutopilotFrame(benchmark::State& state) {
  AutopilotSession::Session game("All lines open", 3);
  if (!game.ok) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  game.Play(120.0);  // every line has risen and is building
  std::vector<double> micros;
  micros.reserve(1 << 20);
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  // Heap allocations, told apart by whether the frame wrote progress through (the records are
  // serialised to JSON text then).
  long frames = 0, savingFrames = 0, savingAllocs = 0, quietAllocs = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto flushes = store ? store->FlushCount() : 0;
    AllocationCounter::count = 0;
    AllocationCounter::counting = true;
    const auto t0 = Clock::now();
    game.Frame();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    AllocationCounter::counting = false;
    ++frames;
    if (store && store->FlushCount() != flushes) {
      ++savingFrames;
      savingAllocs += AllocationCounter::count;
    } else {
      quietAllocs += AllocationCounter::count;
    }
  }
  if (frames > 0) {
    state.counters["saving_frames_pct"] = 100.0 * static_cast<double>(savingFrames) / static_cast<double>(frames);
    state.counters["allocs_per_save"] = savingFrames ? static_cast<double>(savingAllocs) / static_cast<double>(savingFrames) : 0.0;
    state.counters["allocs_per_quiet_frame"] = static_cast<double>(quietAllocs) / static_cast<double>(frames);
  }
  ReportFrameTimes(state, micros);
  state.SetLabel("three lines and the autopilot, headless");
}
BENCHMARK(BM_AllLinesWithAutopilotFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
