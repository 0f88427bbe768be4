#pragma once
// A timed frame whose heap allocations are counted too, told apart by whether the frame wrote
// progress through (the records are serialised to JSON text then). Brings the allocation
// counter into the program: include it in the one file of a benchmark. What SQLite allocates
// inside a commit, on the store's writer thread (which commits while later frames run), is
// counted apart as the library's and reported per save.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/support/allocation_counter.h"
#include "frame_times.h"
#include "platform/store/pref_store.h"

/// The allocations of the measured frames.
struct AllocationTally {
  AllocationTally() {
    Engine::PrefStore::SetWriterHookForTests(
        [](bool entering, void*) { AllocationCounter::exemptThread = entering; });
    AllocationCounter::exempt = 0;
  }
  ~AllocationTally() { Engine::PrefStore::SetWriterHookForTests(nullptr); }
  AllocationTally(const AllocationTally&) = delete;
  AllocationTally& operator=(const AllocationTally&) = delete;
  long frames = 0, savingFrames = 0, savingAllocs = 0, quietAllocs = 0;
  long quietFramesThatAllocated = 0;  ///< frames that saved nothing and still allocated
  void Report(benchmark::State& state) const {
    if (frames == 0) return;
    state.counters["allocs_per_frame"] = double(savingAllocs + quietAllocs) / double(frames);
    state.counters["allocs_per_quiet_frame"] = double(quietAllocs) / double(frames);
    state.counters["allocs_per_save"] = savingFrames ? double(savingAllocs) / double(savingFrames) : 0.0;
    state.counters["quiet_frames_allocating"] = double(quietFramesThatAllocated);
    state.counters["saving_frames_pct"] = 100.0 * double(savingFrames) / double(frames);
    state.counters["sqlite_allocs_per_save"] =
        savingFrames ? double(AllocationCounter::exempt.load()) / double(savingFrames) : 0.0;
  }
};

/// Times `frame` into `micros` (TimeFrame) with its allocations counted into `tally`.
template <class F>
void MeasuredFrame(AllocationTally& tally, std::vector<double>& micros, F&& frame) {
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  const auto flushes = store ? store->FlushCount() : 0;
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  TimeFrame(micros, frame);
  AllocationCounter::counting = false;
  ++tally.frames;
  if (store && store->FlushCount() != flushes) {
    ++tally.savingFrames;
    tally.savingAllocs += AllocationCounter::count;
  } else {
    tally.quietAllocs += AllocationCounter::count;
    if (AllocationCounter::count > 0) ++tally.quietFramesThatAllocated;
  }
}
