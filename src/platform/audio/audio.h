#pragma once
// The sound facility: the effects' mixer, played through SDL's audio device. Its null form (no
// device: headless runs, tests, a machine without sound) plays nothing and costs nothing; a
// device that cannot be opened says so in one log line and leaves the game silent.
#include <memory>
#include <vector>

#include "platform/audio/audio_mixer.h"

namespace Engine {

class Audio {
 public:
  static constexpr int kSampleRate = 22050;  ///< effects are short and soft: half of CD rate is plenty

  /// The null form.
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  /// Opens the default output device; false (with one log line) when there is none.
  bool OpenDevice();
  bool HasDevice() const { return _device != 0; }

  /// The effects are made only where they can be heard: false means skip the synthesis.
  bool WantsSounds() const { return HasDevice(); }
  int AddSound(std::vector<float> samples, const SoundSettings& settings = {});
  /// Plays an effect at `now` (game seconds); nothing without a device.
  bool Play(int sound, float volume, float pan, double now);
  void SetMuted(bool muted);
  bool Muted() const { return _muted; }
  AudioMixer& Mixer() { return _mixer; }

  /// The program's sound facility: the one it set, else a process-wide null form.
  static Audio& Current();
  static void SetCurrent(Audio* audio);

 private:
  static void Callback(void* self, unsigned char* stream, int bytes);
  AudioMixer _mixer{kSampleRate};
  unsigned _device = 0;  ///< SDL_AudioDeviceID, 0 = none
  bool _ownsSubsystem = false;
  bool _muted = false;
};

}  // namespace Engine
