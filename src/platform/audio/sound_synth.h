#pragma once
// Sound effects made by our own code at start-up, no sound files: each effect is a short recipe
// of tones (a waveform sweeping from one pitch to another under an attack-decay envelope), some
// with noise, rendered once into a small mono buffer.
#include <cstdint>
#include <vector>

namespace Engine {

enum class Wave : std::uint8_t { Sine, Triangle, Square, Noise };

/// One tone of an effect.
struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440;     ///< pitch at the tone's start
  float endHz = 440;       ///< pitch at its end (an exponential sweep)
  float start = 0;         ///< seconds from the effect's start [Limit: >= 0]
  float length = 0.1f;     ///< seconds [Limit: > 0]
  float attack = 0.005f;   ///< seconds of the rise
  float level = 1;         ///< relative level [Limit: 0..1]
};

/// The tones of one effect; the result is normalised to `peak`.
struct SoundRecipe {
  const Tone* tones = nullptr;
  int count = 0;
  float peak = 0.3f;  ///< peak of the rendered buffer, of full scale [Limit: 0..1]
};

/// Renders a recipe at `sampleRate` (mono, -1..1). `seed` makes the noise repeatable.
std::vector<float> Synthesize(const SoundRecipe& recipe, int sampleRate, std::uint32_t seed = 1);

}  // namespace Engine
