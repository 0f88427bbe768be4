/*
 * Connects the effects' mixer to an SDL output device. Once the device is open, SDL's audio thread
 * pulls blocks of frames through Callback while the game adds, plays and mutes sounds from its own
 * side. Those game-side calls take the device lock around the mixer, the same lock SDL holds
 * during the callback. With no device open there is no second thread, so AddSound and SetMuted go
 * straight to the mixer and Play refuses.
 */
#include "platform/audio/audio.h"

#include <SDL.h>

#include <cstdio>

namespace Engine {

namespace {
Audio* g_current = nullptr;
}

Audio::Audio() = default;

Audio::~Audio() {
  if (g_current == this) g_current = nullptr;
  // Closing comes before the members are destroyed, since the callback reads `_mixer` until the
  // device is gone.
  if (_device) SDL_CloseAudioDevice(_device);
  if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::OpenDevice() {
  if (_device) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "Audio: no sound on this system (%s); the game is silent\n", SDL_GetError());
      return false;
    }
    _ownsSubsystem = true;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 23 ms: a tap is heard with the touch
  want.callback = &Audio::Callback;
  want.userdata = this;
  // The final 0 allows no format changes: SDL converts if the hardware differs, so Callback can
  // count on stereo floats at kSampleRate and `have` needs no check.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device) {
    std::fprintf(stderr, "Audio: no audio output device (%s); the game is silent\n", SDL_GetError());
    if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _ownsSubsystem = false;
    return false;
  }
  // SDL opens a device paused; callbacks start here.
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void Audio::Callback(void* self, unsigned char* stream, int bytes) {
  // SDL holds the device's lock around the callback.
  auto* audio = static_cast<Audio*>(self);
  // A stereo float frame takes 8 bytes, so a block of 4096 bytes is 512 frames.
  audio->_mixer.Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

int Audio::AddSound(std::vector<float> samples, const SoundSettings& settings) {
  if (_device) SDL_LockAudioDevice(_device);
  const int id = _mixer.AddSound(std::move(samples), settings);
  if (_device) SDL_UnlockAudioDevice(_device);
  return id;
}

bool Audio::Play(int sound, float volume, float pan, double now) {
  if (!_device || _muted) return false;
  SDL_LockAudioDevice(_device);
  const bool played = _mixer.Play(sound, volume, pan, now);
  SDL_UnlockAudioDevice(_device);
  return played;
}

void Audio::SetMuted(bool muted) {
  _muted = muted;
  if (_device) SDL_LockAudioDevice(_device);
  _mixer.SetMuted(muted);
  if (_device) SDL_UnlockAudioDevice(_device);
}

Audio& Audio::Current() {
  static Audio null;
  return g_current ? *g_current : null;
}

void Audio::SetCurrent(Audio* audio) { g_current = audio; }

}  // namespace Engine
