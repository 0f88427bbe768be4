/*
 * Turns play requests into voices and sums those voices into a stereo block. Play filters a
 * request by mute, interval and repeat, works out its left and right levels, then claims a free
 * voice or the weakest one. Mix advances the claimed voices and frees each when its buffer runs
 * out. Voices refer to sounds by index, so a sound has to be added before it can be played.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Placement PlaceSound(glm::vec3 source, glm::vec3 listener, float near, float far) {
  Placement p;
  const glm::vec2 d{source.x - listener.x, source.z - listener.z};
  const float distance = glm::length(d);
  // With near 4 and far 22, a distance of 13 gives 1 - 9/18 = 0.5. When `far` is not beyond `near`
  // the fade becomes a hard cut, which also avoids dividing by zero.
  if (distance > near) p.volume = far > near ? std::clamp(1.0f - (distance - near) / (far - near), 0.0f, 1.0f) : 0.0f;
  // Quiet at a distance but never fully to one side: both ears hear a factory.
  p.pan = far > 0 ? std::clamp(d.x / far, -1.0f, 1.0f) * 0.7f : 0.0f;
  return p;
}

AudioMixer::AudioMixer(int sampleRate, int maxVoices)
    : _sampleRate(std::max(8000, sampleRate)), _maxVoices(std::clamp(maxVoices, 1, kVoiceRoom)) {
  _sounds.reserve(32);
}

int AudioMixer::AddSound(std::vector<float> samples, const SoundSettings& settings) {
  // Sounds are only appended, so an id stays valid for the mixer's lifetime.
  _sounds.push_back({std::move(samples), settings});
  return static_cast<int>(_sounds.size()) - 1;
}

bool AudioMixer::Play(int sound, float volume, float pan, double now) {
  if (_muted || sound < 0 || sound >= SoundCount()) return false;
  Sound& s = _sounds[sound];
  // Written as a negated comparison so that a NaN volume is refused too.
  if (s.samples.empty() || !(volume > 0)) return false;
  const double since = now - s.lastPlay;
  if (since < s.settings.minInterval) return false;
  // With the default settings quick repeats play at 1, 0.75, 0.5625 and so on, down to 0.3. The
  // window runs from the previous accepted time, and that time is stored even if no voice is found
  // below.
  s.repeat = since <= s.settings.repeatWindow ? std::max(s.settings.repeatFloor, s.repeat * s.settings.repeatFade) : 1.0f;
  s.lastPlay = now;
  const float level = std::clamp(volume, 0.0f, 1.0f) * std::clamp(s.settings.gain, 0.0f, 1.0f) * s.repeat;
  // Equal-power pan.
  const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
  // At centre the angle is a quarter of pi, so both sides get 0.707 * 1.414 = 1 times the level;
  // fully left gives 1.414 and 0.
  const float left = level * std::cos(angle) * 1.41421356f, right = level * std::sin(angle) * 1.41421356f;
  Voice* target = nullptr;
  Voice* quietest = nullptr;
  float quietestLevel = 0;
  for (int i = 0; i < _maxVoices && !target; ++i) {
    Voice& v = _voices[i];
    if (v.sound < 0) {
      target = &v;
      break;
    }
    // What a voice still has to give: its level times the share of its buffer left.
    const auto& buf = _sounds[v.sound].samples;
    // Play refuses empty buffers, so a busy voice has a nonzero size to divide by. At position 750
    // of 1000 samples, 0.25 is left.
    const float left01 = float(buf.size() - std::min<std::size_t>(buf.size(), v.pos)) / float(buf.size());
    const float l = (v.left + v.right) * left01;
    if (!quietest || l < quietestLevel) {
      quietest = &v;
      quietestLevel = l;
    }
  }
  if (!target) {
    // A tie drops the new sound and lets the old voice finish.
    if (!quietest || left + right <= quietestLevel) return false;
    target = quietest;
  }
  *target = Voice{sound, 0, left, right};
  return true;
}

float AudioMixer::Limit(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  // The curve leaves the knee with slope 1, so there is no audible corner: an input of 1.0 comes
  // out near 0.93. In float, tanh reaches exactly 1 for large inputs, hence the cap at 0.999.
  const float y = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return std::copysign(std::min(y, 0.999f), x);
}

void AudioMixer::Mix(float* stereo, int frames) {
  std::fill(stereo, stereo + 2 * frames, 0.0f);
  if (_muted) return;
  for (int i = 0; i < _maxVoices; ++i) {
    Voice& v = _voices[i];
    if (v.sound < 0) continue;
    const std::vector<float>& buf = _sounds[v.sound].samples;
    // A voice near its end fills only part of the block; the remainder keeps the zeros written
    // above.
    const int n = std::min(frames, static_cast<int>(buf.size()) - v.pos);
    const float* src = buf.data() + v.pos;
    const float l = v.left * kMaster, r = v.right * kMaster;
    for (int f = 0; f < n; ++f) {
      stereo[2 * f] += src[f] * l;
      stereo[2 * f + 1] += src[f] * r;
    }
    v.pos += n;
    if (v.pos >= static_cast<int>(buf.size())) v.sound = -1;
  }
  for (int f = 0; f < 2 * frames; ++f) stereo[f] = Limit(stereo[f]);
}

int AudioMixer::ActiveVoices() const {
  int n = 0;
  for (int i = 0; i < _maxVoices; ++i) n += _voices[i].sound >= 0 ? 1 : 0;
  return n;
}

void AudioMixer::SetMuted(bool muted) {
  _muted = muted;
  if (muted)
    for (Voice& v : _voices) v.sound = -1;
}

}  // namespace Engine
