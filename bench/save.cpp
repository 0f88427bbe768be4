// A frame that saves, as the main thread sees it: BeginBatch, a coin change (which saves the
// three records), CommitBatch. The commit itself is the writer thread's, so what is timed here
// is what the frame pays; the tail (p99, p99.9, maximum) is what matters, since a frame that
// waits behind a commit's file sync or a checkpoint is a visible hitch.
//
// The same source builds against an older store (before the writer thread: the commit was made
// in CommitBatch on the frame thread), so that a before/after comparison runs the same loop:
// build it in a copy of the old tree and run both binaries one after the other.
//
// Counters: median_us, p99_us, p999_us, max_us over the saves (wall time); cpu_p99_us and
// cpu_max_us the frame thread's own CPU time in them; allocs_per_save counted on
// every thread but the library's own work (SQLite's commit and checkpoint, told by the store's
// test hook where the store has one); sqlite_allocs_per_save that work.
//
// What the wall time holds beyond the frame's own work is told apart by the kernel's count of
// the frame thread's context switches in each save: a voluntary one means it slept (waited on
// a lock, a condition, the disk), an involuntary one that the scheduler took its core (the
// machine's load, or our own threads on a shared core). blocked_saves counts the first kind,
// preempted_saves the second, and quiet_max_us is the longest save with neither: what the save
// costs when nothing outside it gets in the way. preempted_max_us is the longest preempted
// save and preempted_own_us the CPU time the process's other threads (the store's writer and
// checkpoint) used during it: when that is small beside the time the frame thread was off its
// core, another process took the core. Where the store counts them: lock_waits and
// lock_wait_us (the frame thread found the writer's lock taken) and deferred_handovers (every
// spare set was still with the writer, so the batch went a frame later). Where SQLite has an
// arena of its own: arena_carved_kib (its high-water mark so far in the process),
// arena_peak_kib (the most of it in use at once) and arena_from_heap (blocks it had no room for).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/allocation_counter.h"
#include "frame_times.h"
#include "persistence/game_data_base.h"
#include "persistence/save_load.h"
#include "platform/store/pref_store.h"
#if __has_include("platform/store/sqlite_memory.h")
#include "platform/store/sqlite_memory.h"
#define BENCH_SQLITE_ARENA 1
#endif

namespace {

/// CPU time of the calling thread: a save whose wall time is long but whose CPU time is short
/// waited (for a lock, or for a core on a loaded machine) rather than worked.
double CpuMicros(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}
double ThreadCpuMicros() { return CpuMicros(CLOCK_THREAD_CPUTIME_ID); }
/// CPU time of every thread of the process: less the frame thread's, what the store's threads
/// (and the bench's) ran meanwhile.
double ProcessCpuMicros() { return CpuMicros(CLOCK_PROCESS_CPUTIME_ID); }

/// The calling thread's context switches so far: voluntary (it slept) and involuntary (its
/// core was taken).
struct Switches {
  long slept = 0, preempted = 0;
  static Switches Now() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return {u.ru_nvcsw, u.ru_nivcsw};
  }
};

void ExemptTheLibrary(bool entering, void*) { AllocationCounter::exemptThread = entering; }

template <class S> void InstallHook(S&) {
  if constexpr (requires { S::SetWriterHookForTests(&ExemptTheLibrary); }) S::SetWriterHookForTests(&ExemptTheLibrary);
}
template <class S> void RemoveHook(S&) {
  if constexpr (requires { S::SetWriterHookForTests(nullptr); }) S::SetWriterHookForTests(nullptr);
}
/// Waits for the writer (not timed) so that the next save starts from a quiet store, as a
/// frame 16 ms later would; nothing to wait for in a store without one.
template <class S> void LetTheWriterFinish(S& store) {
  if constexpr (requires { store.WaitForWrites(); }) store.WaitForWrites();
}
/// The store's own count of the frame thread's waits on it, where it keeps one.
template <class S> void ReportHandovers(benchmark::State& state, S& store) {
  if constexpr (requires { store.Handovers(); }) {
    const auto h = store.Handovers();
    state.counters["lock_waits"] = static_cast<double>(h.lockWaits);
    state.counters["lock_wait_us"] = h.lockWaitSeconds * 1e6;
    state.counters["deferred_handovers"] = static_cast<double>(h.deferred);
  }
}

}  // namespace

// Argument: microseconds of idle time between two saves (not timed). 0 is a stress test:
// saves back to back, a few microseconds apart, far faster than the writer commits: it merges
// what it is handed while busy, and once every spare set is with it a save's changes go with
// the next save's (deferred_handovers counts those). 1000 µs is still
// sixteen times as often as a game that saves every frame.
// FACTORY_BENCH_DIR sets where the store lives (default /tmp): the file system matters.
static void BM_GameDataBaseSave(benchmark::State& state) {
  const char* base = std::getenv("FACTORY_BENCH_DIR");
  std::string folder = std::string(base ? base : "/tmp") + "/bench-save-XXXXXX";
  char* tmpl = folder.data();
  const auto gap = std::chrono::microseconds(state.range(0));
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    Engine::PrefStore store(tmpl);
    InstallHook(store);
    GameFramework::SaveLoad saveLoad(&store);
    GameFramework::GameDataBase db;
    db.Initialize(&saveLoad);
    // A snapshot of the size the level writes with all three lines open.
    db.FactoryData().SetSerializedData(
        R"({"Models":[{"KeyName":"Factory","Data":"{\"AssembleLines\":[{\"KeyName\":\"Bicycle Assembly Line\",\"IsOpen\":true},)"
        R"({\"KeyName\":\"Motocycle Assembly Line\",\"IsOpen\":true},{\"KeyName\":\"OldCar Assembly Line\",\"IsOpen\":true}]}"},)"
        R"({"KeyName":"Bicycle Assembly Line","Data":""},{"KeyName":"Motocycle Assembly Line","Data":""},)"
        R"({"KeyName":"OldCar Assembly Line","Data":""}]})");
    db.PlayerData().PurchaseHelper("Bicycle Helper");
    int coins = 0;
    for (int i = 0; i < 20; ++i) {  // the first saves make the room
      store.BeginBatch();
      db.PlayerData().SetCoins(++coins);
      store.CommitBatch();
      LetTheWriterFinish(store);
    }
    std::vector<double> micros, cpuMicros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    cpuMicros.reserve(static_cast<std::size_t>(state.max_iterations));
    long blockedSaves = 0, preemptedSaves = 0;
    double quietMax = 0, blockedMax = 0, preemptedMax = 0, preemptedOwn = 0;
    AllocationCounter::count = 0;
    AllocationCounter::exempt = 0;
    for (auto _ : state) {
      AllocationCounter::counting = true;
      const Switches s0 = Switches::Now();
      const double p0 = ProcessCpuMicros();
      const double c0 = ThreadCpuMicros();
      auto t0 = std::chrono::steady_clock::now();
      store.BeginBatch();
      db.PlayerData().SetCoins(++coins);  // a coin change saves everything
      store.CommitBatch();
      const auto t1 = std::chrono::steady_clock::now();
      cpuMicros.push_back(ThreadCpuMicros() - c0);
      const double others = ProcessCpuMicros() - p0 - cpuMicros.back();
      const Switches s1 = Switches::Now();
      const double wall = std::chrono::duration<double, std::micro>(t1 - t0).count();
      micros.push_back(wall);
      const bool slept = s1.slept != s0.slept, preempted = s1.preempted != s0.preempted;
      blockedSaves += slept;
      preemptedSaves += preempted;
      if (slept) blockedMax = std::max(blockedMax, wall);
      if (preempted && wall > preemptedMax) {
        preemptedMax = wall;
        preemptedOwn = others;
      }
      if (!slept && !preempted) quietMax = std::max(quietMax, wall);
      if (gap.count() > 0) {
        std::this_thread::sleep_for(gap);
        LetTheWriterFinish(store);
      }
      AllocationCounter::counting = false;
    }
    LetTheWriterFinish(store);
    RemoveHook(store);
    ReportHandovers(state, store);
    state.counters["blocked_saves"] = static_cast<double>(blockedSaves);
    state.counters["blocked_max_us"] = blockedMax;
    state.counters["preempted_saves"] = static_cast<double>(preemptedSaves);
    state.counters["preempted_max_us"] = preemptedMax;
    state.counters["preempted_own_us"] = preemptedOwn;
    state.counters["quiet_max_us"] = quietMax;
    std::sort(micros.begin(), micros.end());
    std::sort(cpuMicros.begin(), cpuMicros.end());
    if (!micros.empty()) {
      auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<std::size_t>(micros.size() * q))]; };
      const double saves = static_cast<double>(micros.size());
      state.counters["median_us"] = at(0.5);
      state.counters["p99_us"] = at(0.99);
      state.counters["p999_us"] = at(0.999);
      state.counters["max_us"] = micros.back();
      state.counters["cpu_p99_us"] = cpuMicros[std::min(cpuMicros.size() - 1, static_cast<std::size_t>(cpuMicros.size() * 0.99))];
      state.counters["cpu_max_us"] = cpuMicros.back();
      state.counters["allocs_per_save"] = static_cast<double>(AllocationCounter::count.load()) / saves;
      state.counters["sqlite_allocs_per_save"] = static_cast<double>(AllocationCounter::exempt.load()) / saves;
    }
#ifdef BENCH_SQLITE_ARENA
    if (const Engine::SqliteArena* arena = Engine::InstalledSqliteArena()) {
      const auto a = arena->Snapshot();
      state.counters["arena_carved_kib"] = static_cast<double>(a.carved) / 1024;
      state.counters["arena_peak_kib"] = static_cast<double>(a.peakInUse) / 1024;
      state.counters["arena_from_heap"] = static_cast<double>(a.fromHeap);
    }
#endif
  }
  std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_GameDataBaseSave)->Arg(0)->Arg(1000)->Iterations(20000)->Unit(benchmark::kMicrosecond);
