// Frame costs of the renderer on the showroom grown to about 300 objects: building and
// submitting a frame on the null backend, the same through GL offscreen, and the whole
// frame (CPU and Mesa's software rasteriser) at 540×960.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "content/models/models.h"
#include "content/showroom.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"

using namespace Engine;

namespace {
void BuildScene() {
  Content::BuildShowroom();
  // Extra crates, cans and wheels around the line until the scene holds ~300 mesh objects.
  for (int i = 0; i < 16; ++i) {
    auto* c = Content::Models::PaintCan(nullptr, {0.3f, 0.6f, 0.9f, 1});
    c->GetTransform().SetPosition({-6.0f + (i % 4) * 0.6f, 0, -3.0f + (i / 4) * 0.6f});
    auto* w = Content::Models::Wheel(nullptr);
    w->GetTransform().SetPosition({6.0f + (i % 4) * 0.7f, 0, -3.0f + (i / 4) * 0.7f});
  }
}
// Resident size of this process in MB, from /proc (0 where there is none).
double ResidentMb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return double(kb) / 1024.0;
}
std::unique_ptr<Display> Offscreen() {
  std::string error;
  return Display::Create({540, 960, true, false, "bench"}, &error);
}
}  // namespace

static void BM_ShowroomFrameNullBackend(benchmark::State& state) {
  World world;
  BuildScene();
  world.Step(1.0 / 60);
  Renderer& r = world.Module<Renderer>();
  for (auto _ : state) {
    world.Step(1.0 / 60);
    r.RenderFrameNow();
  }
  state.counters["instances"] = r.Stats().instancesDrawn;
  state.counters["drawCalls"] = r.Stats().drawCalls;
}
BENCHMARK(BM_ShowroomFrameNullBackend)->Unit(benchmark::kMicrosecond);

static void BM_ShowroomFrameGlSubmitCpu(benchmark::State& state) {
  auto display = Offscreen();
  if (!display) {
    state.SkipWithError("no offscreen GLES context");
    return;
  }
  World world;
  BuildScene();
  Renderer& r = world.Module<Renderer>();
  r.AttachDisplay(display.get());
  world.Step(1.0 / 60);
  for (auto _ : state) {
    world.Step(1.0 / 60);
    r.RenderFrameNow();  // CPU side: llvmpipe rasterises when the frame is presented
    state.PauseTiming();
    display->Present();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = r.Stats().drawCalls;
  r.AttachDisplay(nullptr);
}
BENCHMARK(BM_ShowroomFrameGlSubmitCpu)->Unit(benchmark::kMicrosecond);

static void BM_ShowroomFullFrameLlvmpipe540x960(benchmark::State& state) {
  auto display = Offscreen();
  if (!display) {
    state.SkipWithError("no offscreen GLES context");
    return;
  }
  World world;
  BuildScene();
  Renderer& r = world.Module<Renderer>();
  r.AttachDisplay(display.get());
  world.Step(1.0 / 60);
  std::vector<unsigned char> pixel;
  for (auto _ : state) {
    world.Step(1.0 / 60);
    r.RenderFrameNow();
    display->Present();
  }
  // Stays flat however many frames ran: presenting waits once two frames are in flight.
  state.counters["residentMB"] = ResidentMb();
  r.AttachDisplay(nullptr);
}
BENCHMARK(BM_ShowroomFullFrameLlvmpipe540x960)->Unit(benchmark::kMillisecond)->UseRealTime();
