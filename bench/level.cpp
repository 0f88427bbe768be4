// One headless frame of the real factory level, with the first line open and its stocks full.
// Also counts the heap allocations those frames make (allocs_per_frame; 0 in steady play).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "../tests/support/allocation_counter.h"

#include "content/game_app.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "game/game_level.h"
#include "persistence/game_data_base.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace {
/// The game started headless on a fresh data folder at 540 × 960, a second played, then
/// `body` run on its world; the folder and the game go afterwards.
void WithLevel(benchmark::State& state, const std::function<void(Engine::World&)>& body) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/factory-bench-XXXXXX";
  if (!mkdtemp(tmpl)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  GameFramework::GameSystems::ResetForTests();
  Content::GameOptions options;
  options.dataDir = (fs::path(tmpl) / "data").string();
  std::string error;
  if (!Content::PrepareGame(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    Engine::World world;
    world.Module<Engine::Input>();
    world.Module<Engine::UiSystem>().SetScreenSize(540, 960);
    Content::RegisterScenes(world);
    Content::StartGame(world);
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
    body(world);
  }
  Content::ShutdownGame();
  fs::remove_all(tmpl);
}
}  // namespace

static void BM_FactoryLevelFrame(benchmark::State& state) {
  WithLevel(state, [&](Engine::World& world) {
    if (auto* factory = world.FindObjectOfType<Factory>()) factory->BuyLine(0);
    for (int i = 0; i < 600; ++i) world.Step(1.0 / 60);  // the stocks fill
    AllocationCounter::count = 0;
    AllocationCounter::counting = true;
    for (auto _ : state) world.Step(1.0 / 60);
    AllocationCounter::counting = false;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(AllocationCounter::count.load()), benchmark::Counter::kAvgIterations);
    state.SetLabel("one frame, headless");
  });
}
BENCHMARK(BM_FactoryLevelFrame)->Unit(benchmark::kMicrosecond);

// The level snapshot that every save now takes: all three lines open and at work, so each line's
// record holds its pile, row and bunkers, and the worker's its stack. Timed alone and as the
// whole save it is part of (records serialised, written and committed).
static void BM_LevelSnapshot(benchmark::State& state) {
  WithLevel(state, [&](Engine::World& world) {
    if (auto* factory = world.FindObjectOfType<Factory>())
      for (int line = 0; line < factory->LineCount(); ++line) factory->BuyLine(line);
    for (int i = 0; i < 1200; ++i) world.Step(1.0 / 60);  // risen, stocks filling, products on the belts
    auto* level = world.FindObjectOfType<GameFramework::GameLevel>();
    auto* db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
    if (!level || !db) {
      state.SkipWithError("no level or no data base");
      return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
      if (state.range(0) == 0) {
        std::string text = level->Snapshot();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
      } else {
        db->Save();
      }
    }
    if (state.range(0) == 0) state.counters["snapshot_bytes"] = static_cast<double>(bytes);
    state.SetLabel(state.range(0) == 0 ? "snapshot text only" : "whole save: snapshot, records, commit");
  });
}
BENCHMARK(BM_LevelSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
