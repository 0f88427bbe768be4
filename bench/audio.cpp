// The sound mixer's cost per frame: twelve effects playing at once, one frame of output at 60
// frames per second (22050 / 60 = 368 stereo frames), as the audio device asks for it; and the
// allocations of a frame of play with sound on (the effects started, the output mixed).
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/support/allocation_counter.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/sound_synth.h"

namespace {

constexpr int kFramesPerGameFrame = 22050 / 60 + 1;

/// Twelve long effects (a second of a sweeping tone each), all playing.
struct Mixer {
  Engine::AudioMixer mixer{22050, 12};
  std::vector<int> ids;
  std::vector<float> out = std::vector<float>(2 * kFramesPerGameFrame);
  double now = 0;
  Mixer() {
    for (int i = 0; i < 12; ++i) {
      const Engine::Tone tone[] = {{Engine::Wave::Triangle, 200.0f + 50 * i, 400.0f + 60 * i, 0, 1.0f}};
      ids.push_back(mixer.AddSound(Engine::Synthesize({tone, 1, 0.25f}, 22050), {1.0f, 0.0, 0.0}));
    }
    Restart();
  }
  void Restart() {
    for (int id : ids) mixer.Play(id, 1.0f, 0.3f, now);
  }
};

void BM_MixTwelveVoicesOneFrame(benchmark::State& state) {
  Mixer m;
  int frames = 0;
  for (auto _ : state) {
    if (m.mixer.ActiveVoices() < 12) m.Restart();  // about once a second of output
    m.mixer.Mix(m.out.data(), kFramesPerGameFrame);
    benchmark::DoNotOptimize(m.out.data());
    ++frames;
  }
  state.counters["voices"] = 12;
}
BENCHMARK(BM_MixTwelveVoicesOneFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameOfPlayWithSoundAllocations(benchmark::State& state) {
  Mixer m;
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    const long before = AllocationCounter::count;
    AllocationCounter::counting = true;
    m.now += 1.0 / 60;
    // A busy frame: a pick-up, coins and a tap, most of them limited away.
    for (int id : {m.ids[0], m.ids[1], m.ids[2]}) m.mixer.Play(id, 0.8f, -0.2f, m.now);
    m.mixer.Mix(m.out.data(), kFramesPerGameFrame);
    AllocationCounter::counting = false;
    allocations += AllocationCounter::count - before;
    ++frames;
  }
  state.counters["allocations_per_frame"] = frames ? double(allocations) / double(frames) : 0.0;
}
BENCHMARK(BM_FrameOfPlayWithSoundAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
