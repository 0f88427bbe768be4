// The whole game's frame on the full factory (three lines open, the autopilot playing, queues
// filling): rendered through GL at phone sizes with the GPU work finished (glFinish inside the
// timed frame, so a software rasteriser's work is counted), and headless, where the logic
// frame's median and 99th percentile, the allocations per frame (every thread, malloc
// included) and the frames per second of the whole loop are reported, with the autopilot alone
// and with the three lines' hired helpers at work beside it. The rendered frame also reports
// the CPU time per frame of the main thread and of the other threads (the GL driver's), which
// a machine shared with other work does not inflate as it does the wall time.
//   taskset -c 0,1 build/release/bench/bench_frame
// Under callgrind (valgrind --tool=callgrind) the headless bench dumps a profile of the measured
// loop of each of its runs (callgrind.out.<pid>.<n>) and says on stderr how many frames it held,
// so that the instructions per frame are that dump's total over that count.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <dirent.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FACTORY_PROFILE_START() CALLGRIND_ZERO_STATS
#define FACTORY_PROFILE_DUMP() CALLGRIND_DUMP_STATS
#define FACTORY_ON_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define FACTORY_PROFILE_START() ((void)0)
#define FACTORY_PROFILE_DUMP() ((void)0)
#define FACTORY_ON_VALGRIND() false
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame_allocations.h"
#include "frame_times.h"
#include "helpers/npc_helper.h"
#include "platform/core/world.h"
#include "../tests/autopilot/autopilot_session.h"
#include "platform/render/display.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace {
using Clock = FrameClock;
constexpr double kWarmUpSeconds = 90.0;  // every line has risen and is building; queues have formed

/// CPU seconds spent so far by each thread of the process, the main one apart from the others
/// (the GL driver's rasteriser threads, the store's writer), read from /proc. On a machine
/// shared with other work the frame's wall time waits for the cores too; these say what the
/// frame itself costs.
struct ThreadTimes {
  double main = 0, others = 0;
  static ThreadTimes Now() {
    ThreadTimes t;
    const long tick = sysconf(_SC_CLK_TCK);
    const pid_t self = getpid();
    DIR* dir = opendir("/proc/self/task");
    if (!dir || tick <= 0) {
      if (dir) closedir(dir);
      return t;
    }
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      char path[320], buf[1024];
      std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", e->d_name);
      FILE* f = std::fopen(path, "r");
      if (!f) continue;
      const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
      std::fclose(f);
      buf[n] = 0;
      // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
      const char* p = std::strrchr(buf, ')');
      unsigned long utime = 0, stime = 0;
      if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) continue;
      const double seconds = double(utime + stime) / double(tick);
      (std::atoi(e->d_name) == self ? t.main : t.others) += seconds;
    }
    closedir(dir);
    return t;
  }
};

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
  const ThreadTimes before = ThreadTimes::Now();
  for (auto _ : state) {
    MeasuredFrame(tally, micros, [&] {
      game.Frame();
      game.world->Render();
      glFinish();
      display->Present();
    });
  }
  const ThreadTimes after = ThreadTimes::Now();
  tally.Report(state);
  ReportFrameTimes(state, micros);
  if (tally.frames > 0) {
    // Clock ticks are coarse (10 ms): over the hundreds of frames measured they average out.
    state.counters["main_thread_cpu_ms"] = 1000.0 * (after.main - before.main) / double(tally.frames);
    state.counters["other_threads_cpu_ms"] = 1000.0 * (after.others - before.others) / double(tally.frames);
  }
  const Engine::RenderFrame& last = renderer.LastFrame();
  double triangles = 0;
  for (const Engine::RenderBatch& b : last.batches)
    if (b.mesh && b.subMesh < b.mesh->subMeshes.size())
      triangles += double(b.mesh->subMeshes[b.subMesh].indexCount / 3) * b.instanceCount;
  state.counters["instances"] = renderer.Stats().instancesDrawn;
  state.counters["triangles"] = triangles;  // of the meshes drawn, before back faces are culled
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  state.counters["hud_commands"] = renderer.Stats().overlayCommands;
  state.counters["hud_indices"] = renderer.Stats().overlayIndices;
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
  const bool onValgrind = FACTORY_ON_VALGRIND();
  if (onValgrind) FACTORY_PROFILE_START();
  const auto start = Clock::now();
  for (auto _ : state) {
    if (helpersAtWork) {
      KeepHelpersHired(*game.world, helpers);
      for (NPCHelper* h : helpers) working += h->IsHired() ? 1 : 0;
    }
    MeasuredFrame(tally, micros, [&] { game.Frame(); });
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (onValgrind) {
    FACTORY_PROFILE_DUMP();
    std::fprintf(stderr, "callgrind: dumped the measured loop of %ld frames\n", tally.frames);
  }
  tally.Report(state);
  if (seconds > 0) state.counters["frames_per_s"] = double(tally.frames) / seconds;
  if (helpersAtWork && tally.frames > 0) state.counters["helpers_hired"] = double(working) / double(tally.frames);
  ReportFrameTimes(state, micros);
  state.SetLabel(helpersAtWork ? "full factory, headless, autopilot playing, three helpers at work"
                               : "full factory, headless, autopilot playing");
}
BENCHMARK(BM_FullFactoryHeadlessFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(5.0);
