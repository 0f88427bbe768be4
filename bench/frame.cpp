// The whole game's frame on the full factory (three lines open, the autopilot playing, queues
// filling): rendered through GL at phone sizes with the GPU work finished (glFinish inside the
// timed frame, so a software rasteriser's work is counted), and headless, where the logic
// frame's median and 99th percentile, the allocations per frame (every thread, malloc
// included) and the frames per second of the whole loop are reported, with the autopilot alone
// and with the three lines' hired helpers at work beside it.
//   taskset -c 0,1 build/release/bench/bench_frame
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frame_allocations.h"
#include "frame_times.h"
#include "helpers/npc_helper.h"
#include "platform/core/world.h"
#include "../tests/autopilot/autopilot_session.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"

namespace {
using Clock = FrameClock;
constexpr double kWarmUpSeconds = 90.0;  // every line has risen and is building; queues have formed

}  // namespace

static void BM_FullFactoryRenderedFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  AutopilotSession::Session game("All lines open", 3);
  if (!game.ok) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  std::string error;
  std::unique_ptr<Engine::Display> display = Engine::Display::Create({w, h, true, false, "bench"}, &error);
  if (!display) {
    state.SkipWithError(("no offscreen GLES context: " + error).c_str());
    return;
  }
  game.world->Module<Engine::UiSystem>().SetScreenSize(display->Width(), display->Height());
  Engine::Renderer& renderer = game.world->Module<Engine::Renderer>();
  renderer.AttachDisplay(display.get());
  game.Play(kWarmUpSeconds);
  for (int i = 0; i < 30; ++i) {  // meshes uploaded, buffers at their size
    game.Frame();
    game.world->Render();
    display->Present();
  }
  std::vector<double> micros;
  micros.reserve(1 << 16);
  AllocationTally tally;
  for (auto _ : state) {
    MeasuredFrame(tally, micros, [&] {
      game.Frame();
      game.world->Render();
      glFinish();
      display->Present();
    });
  }
  tally.Report(state);
  ReportFrameTimes(state, micros);
  state.counters["instances"] = renderer.Stats().instancesDrawn;
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  renderer.AttachDisplay(nullptr);
  state.SetLabel("full factory, rendered, GPU work finished");
}
BENCHMARK(BM_FullFactoryRenderedFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4.0);

/// Every line's helper at work: hired now, and hired again as soon as one is back at its pad
/// (between measured frames: a hire's start is a purchase, not steady play).
void KeepHelpersHired(Engine::World& world, std::vector<NPCHelper*>& helpers) {
  if (helpers.empty()) world.FindObjectsOfType(helpers, true);
  for (NPCHelper* h : helpers)
    if (!h->IsHired()) h->StartHelp();
}

/// Arg 0: the autopilot alone; arg 1: with the three lines' helpers at work too.
static void BM_FullFactoryHeadlessFrame(benchmark::State& state) {
  const bool helpersAtWork = state.range(0) != 0;
  AutopilotSession::Session game("All lines open", 3);
  if (!game.ok) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  std::vector<NPCHelper*> helpers;
  helpers.reserve(8);
  if (helpersAtWork) KeepHelpersHired(*game.world, helpers);
  game.Play(kWarmUpSeconds);
  std::vector<double> micros;
  micros.reserve(1 << 21);
  AllocationTally tally;
  int working = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    if (helpersAtWork) {
      KeepHelpersHired(*game.world, helpers);
      for (NPCHelper* h : helpers) working += h->IsHired() ? 1 : 0;
    }
    MeasuredFrame(tally, micros, [&] { game.Frame(); });
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  tally.Report(state);
  if (seconds > 0) state.counters["frames_per_s"] = double(tally.frames) / seconds;
  if (helpersAtWork && tally.frames > 0) state.counters["helpers_hired"] = double(working) / double(tally.frames);
  ReportFrameTimes(state, micros);
  state.SetLabel(helpersAtWork ? "full factory, headless, autopilot playing, three helpers at work"
                               : "full factory, headless, autopilot playing");
}
BENCHMARK(BM_FullFactoryHeadlessFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(5.0);
