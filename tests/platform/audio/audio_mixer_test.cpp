#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/sound_synth.h"

namespace {

using Engine::AudioMixer;

/// A loud flat buffer: the worst case for the sum.
std::vector<float> Flat(int frames, float level = 1.0f) { return std::vector<float>(frames, level); }

float Peak(const std::vector<float>& out) {
  float p = 0;
  for (float v : out) p = std::max(p, std::fabs(v));
  return p;
}

std::vector<float> Render(AudioMixer& m, int frames) {
  std::vector<float> out(2 * frames);
  m.Mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, NeverPlaysMoreThanItsVoicesAndALouderSoundTakesTheQuietestVoice) {
  AudioMixer m(22050, 12);
  const int a = m.AddSound(Flat(22050), {1.0f, 0.0, 0.0});
  const int b = m.AddSound(Flat(22050), {1.0f, 0.0, 0.0});
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(m.Play(a, 0.2f, 0, i * 0.001)) << i;
  EXPECT_EQ(m.ActiveVoices(), 12);
  EXPECT_FALSE(m.Play(b, 0.1f, 0, 1.0));  // quieter than every voice: dropped
  EXPECT_TRUE(m.Play(b, 0.9f, 0, 1.0));   // louder: takes the quietest one
  EXPECT_EQ(m.ActiveVoices(), 12);
  Render(m, 22050 + 10);
  EXPECT_EQ(m.ActiveVoices(), 0);  // each voice ends with its buffer
}

TEST(AudioMixer, RepeatsOfOneEffectAreRateLimitedAndGrowQuieter) {
  AudioMixer m(22050, 12);
  Engine::SoundSettings s;
  s.minInterval = 0.05;
  s.repeatWindow = 0.3;
  s.repeatFade = 0.7f;
  s.repeatFloor = 0.3f;
  const int click = m.AddSound(Flat(200), s);
  // Ten pick-ups a frame apart: only those 50 ms apart are heard, each quieter than the last.
  int heard = 0;
  std::vector<float> peaks;
  for (int i = 0; i < 10; ++i) {
    const double t = i / 60.0;
    if (m.Play(click, 1.0f, 0, t)) {
      ++heard;
      peaks.push_back(Peak(Render(m, 200)));
    }
  }
  EXPECT_EQ(heard, 3);  // at frames 0, 4 and 8: each at least 50 ms after the last heard
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(peaks[i], peaks[i - 1]) << i;
  // Never below the floor, and back to full after a pause.
  EXPECT_GE(peaks.back(), peaks.front() * 0.3f - 1e-4f);
  ASSERT_TRUE(m.Play(click, 1.0f, 0, 5.0));
  EXPECT_NEAR(Peak(Render(m, 200)), peaks.front(), 1e-5f);
}

TEST(AudioMixer, TheMixedOutputStaysInsideFullScaleWhateverPlays) {
  AudioMixer m(22050, 12);
  std::vector<int> ids;
  // Twelve full-scale effects in phase: unlimited, their sum would be several times full scale.
  for (int i = 0; i < 12; ++i) ids.push_back(m.AddSound(Flat(4096, 1.0f), {1.0f, 0.0, 0.0}));
  for (int i = 0; i < 12; ++i) m.Play(ids[i], 1.0f, (i % 3) - 1.0f, 0);
  const auto out = Render(m, 4096);
  EXPECT_LT(Peak(out), 1.0f);
  EXPECT_GT(Peak(out), AudioMixer::kKnee);  // loud, but inside
  // One effect alone is passed unchanged below the limiter's knee: gentle, not squashed.
  AudioMixer one(22050, 12);
  const int quiet = one.AddSound(Flat(256, 0.3f), {1.0f, 0.0, 0.0});
  one.Play(quiet, 1.0f, 0, 0);
  EXPECT_NEAR(Peak(Render(one, 256)), 0.3f * AudioMixer::kMaster, 1e-4f);
  for (float x : {0.0f, 0.5f, 0.7f, 0.9f, 1.5f, 12.0f, -3.0f}) EXPECT_LT(std::fabs(AudioMixer::Limit(x)), 1.0f) << x;
}

TEST(AudioMixer, MutedIsSilentAndRefusesPlays) {
  AudioMixer m(22050, 12);
  const int a = m.AddSound(Flat(1000));
  m.Play(a, 1, 0, 0);
  m.SetMuted(true);
  EXPECT_EQ(m.ActiveVoices(), 0);
  EXPECT_FALSE(m.Play(a, 1, 0, 1));
  EXPECT_EQ(Peak(Render(m, 1000)), 0.0f);
  m.SetMuted(false);
  EXPECT_TRUE(m.Play(a, 1, 0, 2));
}

TEST(SoundPlacement, FarSoundsAreQuieterAndSideSoundsPanned) {
  const glm::vec3 worker{0, 0, 0};
  EXPECT_FLOAT_EQ(Engine::PlaceSound({1, 0, 1}, worker).volume, 1.0f);
  const float mid = Engine::PlaceSound({10, 0, 0}, worker).volume;
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 1.0f);
  EXPECT_FLOAT_EQ(Engine::PlaceSound({0, 0, 40}, worker).volume, 0.0f);
  EXPECT_GT(Engine::PlaceSound({8, 0, 0}, worker).pan, 0.0f);
  EXPECT_LT(Engine::PlaceSound({-8, 0, 0}, worker).pan, 0.0f);
  // Panned left, the left channel is louder.
  AudioMixer m(22050, 12);
  const int a = m.AddSound(Flat(64, 0.5f), {1.0f, 0.0, 0.0});
  m.Play(a, 1, -0.8f, 0);
  const auto out = Render(m, 64);
  EXPECT_GT(std::fabs(out[0]), std::fabs(out[1]));
}

TEST(SoundSynth, RendersARecipeToItsPeakWithASilentEnd) {
  const Engine::Tone tones[] = {{Engine::Wave::Sine, 600, 900, 0, 0.08f}, {Engine::Wave::Noise, 0, 0, 0.02f, 0.05f, 0.002f, 0.5f}};
  const auto buf = Engine::Synthesize({tones, 2, 0.25f}, 22050);
  EXPECT_NEAR(buf.size(), 0.08 * 22050, 4);
  EXPECT_NEAR(Peak(buf), 0.25f, 1e-5f);
  EXPECT_LT(std::fabs(buf.back()), 0.01f);   // no click at the end
  EXPECT_LT(std::fabs(buf.front()), 0.05f);  // nor at the start
  EXPECT_EQ(buf, Engine::Synthesize({tones, 2, 0.25f}, 22050));  // the same every start
}

TEST(Audio, TheNullFormPlaysNothing) {
  Engine::Audio audio;  // no device opened
  EXPECT_FALSE(audio.WantsSounds());
  const int a = audio.AddSound(Flat(100));
  EXPECT_FALSE(audio.Play(a, 1, 0, 0));
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 0);
  EXPECT_FALSE(Engine::Audio::Current().HasDevice());
}

}  // namespace
