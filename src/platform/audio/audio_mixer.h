#pragma once
// The mixer of the sound effects: a fixed set of voices, each playing one effect's buffer at its
// own volume and pan, summed into interleaved stereo floats. It keeps the sum gentle:
//   - at most `maxVoices` effects at once; a new one takes the quietest voice only when it is
//     louder than it, else it is dropped;
//   - per effect, a play sooner than `minInterval` after the last is dropped, and plays that
//     follow each other within `repeatWindow` get quieter each time down to `repeatFloor`, so
//     ten pick-ups in a row are not ten full-volume clicks;
//   - the master level and a soft limiter keep the output inside full scale whatever plays.
// Mix allocates nothing; every buffer is made before play. Not thread-safe by itself: the
// audio facility locks the device around Play and Mix.
#include <array>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// How one effect is limited.
struct SoundSettings {
  float gain = 1.0f;           ///< level of the effect [Limit: 0..1]
  double minInterval = 0.04;   ///< seconds between two plays, closer ones are dropped [Limit: >= 0]
  double repeatWindow = 0.35;  ///< seconds within which a play counts as a repeat [Limit: >= 0]
  float repeatFade = 0.75f;    ///< volume factor per repeat [Limit: 0..1]
  float repeatFloor = 0.3f;    ///< lowest repeat factor [Limit: 0..1]
};

/// Volume and pan of a sound at `source` heard by a listener at `listener`: full within `near`,
/// silent beyond `far`, panned by the offset along the screen's x axis (world x).
struct Placement {
  float volume = 1;  ///< 0..1
  float pan = 0;     ///< -1 left .. 1 right
};
Placement PlaceSound(glm::vec3 source, glm::vec3 listener, float near = 4.0f, float far = 22.0f);

class AudioMixer {
 public:
  static constexpr int kVoiceRoom = 32;    ///< most voices a mixer can be given
  static constexpr float kMaster = 0.6f;   ///< master level before the limiter
  static constexpr float kKnee = 0.7f;     ///< the limiter passes levels below this unchanged

  explicit AudioMixer(int sampleRate, int maxVoices = 12);

  int SampleRate() const { return _sampleRate; }
  int MaxVoices() const { return _maxVoices; }
  /// Adds an effect's mono buffer (at the mixer's rate); returns its id. Before play only.
  int AddSound(std::vector<float> samples, const SoundSettings& settings = {});
  int SoundCount() const { return static_cast<int>(_sounds.size()); }

  /// Starts effect `sound` at `now` (seconds); false when limited away or unknown.
  bool Play(int sound, float volume, float pan, double now);
  /// Adds nothing, writes `frames` stereo frames (2 × frames floats) and advances the voices.
  void Mix(float* stereo, int frames);
  int ActiveVoices() const;
  /// The effect voice `i` plays, -1 when it is free. [Limit: 0 <= i < MaxVoices()]
  int VoiceSound(int i) const { return i >= 0 && i < _maxVoices ? _voices[i].sound : -1; }
  /// Muted: silence out, every voice stopped, plays refused.
  void SetMuted(bool muted);
  bool Muted() const { return _muted; }
  /// The soft limiter: |out| < 1 for any input.
  static float Limit(float x);

 private:
  struct Voice {
    int sound = -1;  ///< -1 = free
    int pos = 0;
    float left = 0, right = 0;
  };
  struct Sound {
    std::vector<float> samples;
    SoundSettings settings;
    double lastPlay = -1e9;
    float repeat = 1;  ///< the current repeat factor
  };
  int _sampleRate;
  int _maxVoices;
  bool _muted = false;
  std::vector<Sound> _sounds;
  std::array<Voice, kVoiceRoom> _voices{};
};

}  // namespace Engine
