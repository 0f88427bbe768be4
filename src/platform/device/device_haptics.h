#pragma once
// The device's vibration motor through SDL's haptic API: the phone's vibrator on a phone, a
// rumble-capable controller on a desktop. SDL only knows a plain rumble of a strength and a
// length, so each named pattern is a short list of rumble pulses (the table below); the pulses
// of a pattern are played in turn by Poll(), called once per frame, which also reports when a
// pattern has stopped. Without a haptic device the backend says so once and plays nothing.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/device/haptic_service.h"

namespace Engine {

/// One rumble of a pattern.
struct HapticPulse {
  float strength = 0;     ///< rumble strength [Limit: 0..1]
  std::uint32_t ms = 0;   ///< how long it rumbles, milliseconds
  std::uint32_t gapMs = 0;  ///< silence after it before the next pulse, milliseconds
};

/// A named pattern: up to three pulses, `count` of them used.
struct HapticPattern {
  std::array<HapticPulse, 3> pulses{};
  int count = 0;
  /// From the first pulse's start to the end of the last one, milliseconds.
  std::uint32_t LengthMs() const;
};

/// The pattern each haptic type plays on a rumble device.
const HapticPattern& PatternFor(HapticType type);

/// Plays patterns as pulses on a rumble output over a millisecond clock. Kept apart from SDL so
/// that the order and timing of the pulses can be checked without a device.
class HapticSequencer {
 public:
  /// `rumble(strength, ms)` starts one pulse on the device.
  using RumbleFn = std::function<void(float strength, std::uint32_t ms)>;
  explicit HapticSequencer(RumbleFn rumble) : _rumble(std::move(rumble)) {}
  /// Starts `type` at `nowMs`, replacing a pattern still playing (a new tap is felt at once).
  void Play(HapticType type, std::uint64_t nowMs);
  /// Starts the pulses that are due; true once when the playing pattern has ended.
  bool Advance(std::uint64_t nowMs);
  bool Playing() const { return _pattern != nullptr; }

 private:
  RumbleFn _rumble;
  const HapticPattern* _pattern = nullptr;
  int _next = 0;                ///< index of the next pulse to start
  std::uint64_t _nextAt = 0;    ///< when it starts, milliseconds
  std::uint64_t _endAt = 0;     ///< when the last started pulse ends, milliseconds
};

/// The backend over SDL's haptic subsystem (owns the opened device).
class DeviceHapticsBackend final : public HapticsBackend {
 public:
  /// Opens the first haptic device that can rumble; without one writes one log line.
  DeviceHapticsBackend();
  ~DeviceHapticsBackend() override;
  DeviceHapticsBackend(const DeviceHapticsBackend&) = delete;
  DeviceHapticsBackend& operator=(const DeviceHapticsBackend&) = delete;

  bool HasDevice() const { return _device != nullptr; }
  void Play(HapticType type) override;
  /// Once per frame: starts due pulses and raises OnStopped when a pattern ends.
  void Poll();

 private:
  void* _device = nullptr;  ///< SDL_Haptic*
  bool _ownsSubsystem = false;
  HapticSequencer _sequencer;
};

/// The backend the game's haptic service plays through, set by the program when it runs on a
/// device (null: headless and tests, where the service keeps a null backend of its own).
HapticsBackend* DeviceHaptics();
void SetDeviceHaptics(HapticsBackend* backend);

}  // namespace Engine
