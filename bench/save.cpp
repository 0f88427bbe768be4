// One GameDataBase.Save(): three records serialised and written, then a durable commit.
// It runs on every coin change, so it must stay far below a millisecond, also in the rare
// save that would otherwise pay for a WAL checkpoint: hence the tail (p99.9, maximum) counters.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <filesystem>
#include <vector>

#include "frame_times.h"
#include "persistence/game_data_base.h"
#include "persistence/save_load.h"
#include "platform/store/pref_store.h"

// Argument: microseconds of idle time between two saves (not timed). 0 is a stress test:
// saves back to back leave the background checkpoint no gap to catch up in. The game saves
// every few seconds at most; 1000 µs is still hundreds of times as often.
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
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
      TimeFrame(micros, [&] { db.PlayerData().SetCoins(++coins); });  // a coin change saves everything and flushes
      if (gap.count() > 0) std::this_thread::sleep_for(gap);
    }
    ReportFrameTimes(state, micros, /*p999=*/true);
  }
  std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_GameDataBaseSave)->Arg(0)->Arg(1000)->Iterations(20000)->Unit(benchmark::kMicrosecond);
