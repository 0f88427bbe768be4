/*
 * Renders a recipe of tones into one mono buffer. The buffer is sized to the latest tone end, each
 * tone is added at its own offset so that tones may overlap, and the sum is then scaled to the
 * recipe's peak. Noise state carries over from tone to tone, so the same seed and recipe repeat
 * the same samples.
 */
#include "platform/audio/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float kTwoPi = 6.28318530718f;

float WaveAt(Wave w, float phase, std::uint32_t& noise) {
  switch (w) {
    case Wave::Sine: return std::sin(kTwoPi * phase);
    // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
    case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Square: return phase < 0.5f ? 0.6f : -0.6f;  // softened: a full square is harsh
    case Wave::Noise:
      noise = noise * 1664525u + 1013904223u;
      // The upper 24 bits divided by 2^23, minus 1, land in -1 up to just below 1.
      return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  return 0;
}
}  // namespace

std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate, std::uint32_t seed) {
  float end = 0;
  for (int i = 0; i < recipe.count; ++i) end = std::max(end, recipe.tones[i].start + recipe.tones[i].length);
  // The extra sample keeps the buffer non-empty even for a recipe without tones; 0.5 s at 22050 Hz
  // gives 11026.
  std::vector<float> out(static_cast<std::size_t>(std::ceil(end * float(sampleRate))) + 1, 0.0f);
  std::uint32_t noise = seed;
  for (int i = 0; i < recipe.count; ++i) {
    const Tone& t = recipe.tones[i];
    const int first = static_cast<int>(t.start * float(sampleRate));
    const int n = std::max(1, static_cast<int>(t.length * float(sampleRate)));
    const float ratio = t.startHz > 0 && t.endHz > 0 ? t.endHz / t.startHz : 1.0f;
    float phase = 0;
    for (int s = 0; s < n && first + s < int(out.size()); ++s) {
      const float x = float(s) / float(n);  // 0..1 through the tone
      // A sweep from 440 to 880 Hz passes about 622 Hz halfway, equal musical steps in equal time.
      const float hz = t.startHz * std::pow(ratio, x);
      const float seconds = float(s) / float(sampleRate);
      // Rise over the attack, then an exponential fall to silence by the end (no click).
      const float rise = t.attack > 0 ? std::min(1.0f, seconds / t.attack) : 1.0f;
      const float fall = std::exp(-4.0f * x) * (1.0f - x);
      out[first + s] += WaveAt(t.wave, phase, noise) * rise * fall * t.level;
      // Phase is accumulated from the current pitch, so the wave stays continuous during a sweep;
      // WaveAt needs it wrapped to 0..1.
      phase += hz / float(sampleRate);
      phase -= std::floor(phase);
    }
  }
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  if (peak > 0)
    for (float& v : out) v *= recipe.peak / peak;
  return out;
}

}  // namespace Engine
