/*
 * Checks the haptic pattern table, the sequencer that plays a pattern pulse by pulse, the backend
 * without a device, and the program-wide backend pointer. The sequencer tests own the clock: they
 * pass millisecond times to Play and Advance and record what comes out through the callback, so no
 * real time passes. Play sends the first pulse itself, and later pulses and the end come only from
 * Advance.
 */
#include "platform/device/device_haptics.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <vector>

namespace {

using Engine::HapticType;

constexpr HapticType kAll[] = {HapticType::Selection,   HapticType::Success,      HapticType::Warning,
                               HapticType::Failure,     HapticType::LightImpact,  HapticType::MediumImpact,
                               HapticType::HeavyImpact, HapticType::RigidImpact,  HapticType::SoftImpact};

TEST(HapticPatterns, EveryTypeHasAShortGentlePatternOfItsOwn) {
  // Each key lists strength in thousandths and length, pulse by pulse. Gaps are left out, so two
  // patterns that differ only in their gaps would count as the same.
  std::set<std::vector<std::uint32_t>> seen;
  for (HapticType t : kAll) {
    const Engine::HapticPattern& p = Engine::PatternFor(t);
    ASSERT_GE(p.count, 1) << int(t);
    std::vector<std::uint32_t> key;
    for (int i = 0; i < p.count; ++i) {
      EXPECT_GT(p.pulses[i].strength, 0.0f) << int(t);
      EXPECT_LE(p.pulses[i].strength, 1.0f) << int(t);
      EXPECT_GT(p.pulses[i].ms, 0u) << int(t);
      key.push_back(static_cast<std::uint32_t>(p.pulses[i].strength * 1000));
      key.push_back(p.pulses[i].ms);
    }
    // A tap, not a buzz: a pattern is over within a quarter of a second.
    EXPECT_LE(p.LengthMs(), 250u) << int(t);
    EXPECT_TRUE(seen.insert(key).second) << "pattern of type " << int(t) << " is the same as another's";
  }
  // The light tap is lighter than the medium one, the medium lighter than the heavy one.
  EXPECT_LT(Engine::PatternFor(HapticType::LightImpact).pulses[0].strength,
            Engine::PatternFor(HapticType::MediumImpact).pulses[0].strength);
  EXPECT_LT(Engine::PatternFor(HapticType::MediumImpact).pulses[0].strength,
            Engine::PatternFor(HapticType::HeavyImpact).pulses[0].strength);
}

struct Rumble {
  std::uint64_t at;
  float strength;
  std::uint32_t ms;
};

TEST(HapticSequencer, PlaysThePulsesOfAPatternInTurnAndReportsItsEndOnce) {
  std::vector<Rumble> rumbles;
  std::uint64_t now = 1000;
  // The callback captures the clock by reference, so each rumble is stamped with the time of the
  // call that started it.
  Engine::HapticSequencer seq([&](float s, std::uint32_t ms) { rumbles.push_back({now, s, ms}); });
  const Engine::HapticPattern& success = Engine::PatternFor(HapticType::Success);
  ASSERT_EQ(success.count, 2);
  seq.Play(HapticType::Success, now);
  ASSERT_EQ(rumbles.size(), 1u);  // the first pulse starts at once
  int ends = 0;
  for (; now < 1000 + 1000; now += 5) ends += seq.Advance(now) ? 1 : 0;
  ASSERT_EQ(rumbles.size(), 2u);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(seq.Playing());
  EXPECT_FLOAT_EQ(rumbles[1].strength, success.pulses[1].strength);
  // The second pulse waits for the first and its gap, and not a frame-step longer.
  const std::uint64_t due = 1000 + success.pulses[0].ms + success.pulses[0].gapMs;
  EXPECT_GE(rumbles[1].at, due);
  // The clock moves in steps of 5, so the pulse starts at the first step not before its due time.
  // If it were due at 1043, it would start at 1045.
  EXPECT_LT(rumbles[1].at, due + 5);
}

TEST(HapticSequencer, ANewPatternReplacesOneStillPlaying) {
  std::vector<float> strengths;
  Engine::HapticSequencer seq([&](float s, std::uint32_t) { strengths.push_back(s); });
  seq.Play(HapticType::Failure, 0);
  // The replaced pattern loses its remaining pulses and reports no end, so one strength from each
  // pattern and a single end are expected.
  seq.Play(HapticType::LightImpact, 10);
  int ends = 0;
  for (std::uint64_t t = 10; t < 1000; t += 5) ends += seq.Advance(t) ? 1 : 0;
  EXPECT_EQ(strengths, (std::vector<float>{Engine::PatternFor(HapticType::Failure).pulses[0].strength,
                                           Engine::PatternFor(HapticType::LightImpact).pulses[0].strength}));
  EXPECT_EQ(ends, 1);
}

TEST(DeviceHapticsBackend, WithoutAHapticDevicePlaysNothingAndLeavesTheServiceIdle) {
  // The test machine has no vibration motor and no controller.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
  Engine::DeviceHapticsBackend backend;
  if (backend.HasDevice()) GTEST_SKIP() << "a haptic device is attached";
  Engine::HapticService service(&backend);
  service.Success();
  EXPECT_FALSE(service.IsPlaying());
  backend.Poll();
  EXPECT_FALSE(service.IsPlaying());
}

TEST(DeviceHaptics, TheProgramsBackendIsNoneUntilSet) {
  EXPECT_EQ(Engine::DeviceHaptics(), nullptr);
  Engine::NullHapticsBackend null;
  Engine::SetDeviceHaptics(&null);
  EXPECT_EQ(Engine::DeviceHaptics(), &null);
  // The pointer outlives this test but the backend is a local, so it is cleared before the backend
  // goes out of scope.
  Engine::SetDeviceHaptics(nullptr);
}

}  // namespace
