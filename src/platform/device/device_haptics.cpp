/*
 * Turns a haptic type into a short run of timed SDL rumble pulses. With a device open, the backend
 * hands the type and the current tick count to the sequencer, which starts the first pulse at
 * once. Poll has to keep being called after that, since the later pulses and the OnStopped signal
 * come from it.
 */
#include "platform/device/device_haptics.h"

#include <SDL.h>

#include <cstdio>

namespace Engine {

namespace {
// Strength and length of each pattern's pulses. Impacts are one pulse, from a short faint tick
// (selection, soft) to a long strong knock (heavy, rigid); success rises in two taps, warning
// is two even taps, failure three.
constexpr HapticPattern kPatterns[] = {
    /* Selection    */ {{{{0.20f, 12, 0}}}, 1},
    /* Success      */ {{{{0.35f, 25, 60}, {0.70f, 45, 0}}}, 2},
    /* Warning      */ {{{{0.60f, 40, 80}, {0.60f, 40, 0}}}, 2},
    /* Failure      */ {{{{0.75f, 40, 50}, {0.75f, 40, 50}, {0.90f, 60, 0}}}, 3},
    /* LightImpact  */ {{{{0.30f, 18, 0}}}, 1},
    /* MediumImpact */ {{{{0.55f, 28, 0}}}, 1},
    /* HeavyImpact  */ {{{{0.90f, 40, 0}}}, 1},
    /* RigidImpact  */ {{{{1.00f, 15, 0}}}, 1},
    /* SoftImpact   */ {{{{0.25f, 35, 0}}}, 1},
};
static_assert(std::size(kPatterns) == static_cast<std::size_t>(HapticType::SoftImpact) + 1,
              "one pattern per haptic type");

HapticsBackend* g_deviceHaptics = nullptr;
}  // namespace

// The gap after the last used pulse is left out: Success gives 25 + 60 + 45 = 130 ms.
std::uint32_t HapticPattern::LengthMs() const {
  std::uint32_t total = 0;
  for (int i = 0; i < count; ++i) total += pulses[i].ms + (i + 1 < count ? pulses[i].gapMs : 0);
  return total;
}

const HapticPattern& PatternFor(HapticType type) {
  auto i = static_cast<std::size_t>(type);
  // A value outside the table falls back to entry 0, Selection.
  return kPatterns[i < std::size(kPatterns) ? i : 0];
}

void HapticSequencer::Play(HapticType type, std::uint64_t nowMs) {
  _pattern = &PatternFor(type);
  _next = 0;
  // Due at once, so the Advance below starts the first pulse within this call.
  _nextAt = nowMs;
  _endAt = nowMs;
  Advance(nowMs);
}

bool HapticSequencer::Advance(std::uint64_t nowMs) {
  if (!_pattern) return false;
  while (_next < _pattern->count && nowMs >= _nextAt) {
    const HapticPulse& p = _pattern->pulses[_next++];
    if (_rumble) _rumble(p.strength, p.ms);
    // Times build on the planned start, not on nowMs, so a late poll does not push the rest back.
    // Failure started at 1000 has pulses due at 1000, 1090 and 1180 and ends at 1240.
    _endAt = _nextAt + p.ms;
    _nextAt = _endAt + p.gapMs;
  }
  // The last pulse must also run out; dropping the pattern then makes the end reported only once.
  if (_next >= _pattern->count && nowMs >= _endAt) {
    _pattern = nullptr;
    return true;
  }
  return false;
}

DeviceHapticsBackend::DeviceHapticsBackend()
    : _sequencer([this](float strength, std::uint32_t ms) {
        if (_device) SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(_device), strength, ms);
      }) {
  if (!SDL_WasInit(SDL_INIT_HAPTIC)) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
      std::fprintf(stderr, "Haptics: no haptics on this system (%s); playing nothing\n", SDL_GetError());
      return;
    }
    // Only a subsystem started here is shut down by the destructor.
    _ownsSubsystem = true;
  }
  for (int i = 0; i < SDL_NumHaptics() && !_device; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) _device = h;
    else SDL_HapticClose(h);
  }
  if (!_device) std::fprintf(stderr, "Haptics: no vibration motor or rumble controller found; playing nothing\n");
}

DeviceHapticsBackend::~DeviceHapticsBackend() {
  // A backend registered later stays in place.
  if (g_deviceHaptics == this) g_deviceHaptics = nullptr;
  if (_device) {
    SDL_HapticRumbleStop(static_cast<SDL_Haptic*>(_device));
    SDL_HapticClose(static_cast<SDL_Haptic*>(_device));
  }
  if (_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void DeviceHapticsBackend::Play(HapticType type) {
  // Nothing to feel without a device; the service's playing flag is cleared right away.
  if (!_device) {
    OnStopped.Invoke();
    return;
  }
  _sequencer.Play(type, SDL_GetTicks64());
}

void DeviceHapticsBackend::Poll() {
  if (_sequencer.Advance(SDL_GetTicks64())) OnStopped.Invoke();
}

HapticsBackend* DeviceHaptics() { return g_deviceHaptics; }
void SetDeviceHaptics(HapticsBackend* backend) { g_deviceHaptics = backend; }

}  // namespace Engine
