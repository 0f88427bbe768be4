/*
 * Checks that two ways of reading an animation curve agree bit for bit: EvaluateCurve, which is
 * given just the curve, a time and a fallback, and SampleCurve, which also takes a cursor and
 * rotation segments worked out beforehand. Cases supplies the curves and Times the moments to
 * sample each one at. The first test carries one cursor through all the times of a curve, so each
 * sample starts from where the last one left it. The second test starts the cursor at good and bad
 * positions and checks where it ends.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/animation_clip.h"

using namespace Engine;

namespace {

// Takes degrees and turns about the x axis; the test curves get their rotations from here.
glm::quat Pitch(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

/// Keys of `property` at `times`, valued by `value(i)`.
template <class F>
AnimationCurve Curve(AnimProperty property, const std::vector<float>& times, F value) {
  AnimationCurve c;
  c.property = property;
  for (std::size_t i = 0; i < times.size(); ++i) c.keys.push_back({times[i], value(static_cast<int>(i))});
  return c;
}

std::vector<float> Evenly(int keys, float length) {
  std::vector<float> t;
  // Dividing by keys - 1 puts the last key at `length`: 17 keys over 0.8 s are 0.05 s apart. It
  // needs at least two keys, as one would divide zero by zero.
  for (int i = 0; i < keys; ++i) t.push_back(length * static_cast<float>(i) / static_cast<float>(keys - 1));
  return t;
}

// Compares bytes, not values, so 0.0 and -0.0 count as different, which == would let pass.
bool SameBits(glm::vec4 a, glm::vec4 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct CurveCase {
  const char* name;
  AnimationCurve curve;
};

std::vector<CurveCase> Cases() {
  std::vector<CurveCase> cases;
  // A walk's leg: a sine swing sampled in 17 keys.
  cases.push_back({"swing", Curve(AnimProperty::LocalRotation, Evenly(17, 0.8f), [](int i) {
                     return RotationKey(Pitch(42.0f * std::sin(6.2831853f * static_cast<float>(i) / 16.0f)));
                   })});
  // Keys on opposite sides of the sphere: the shorter way round negates the later one.
  cases.push_back({"far side", Curve(AnimProperty::LocalRotation, {0.0f, 0.5f, 1.0f, 1.5f}, [](int i) {
                     // The turns are 0, 60, 120 and 180 degrees. Negating the odd ones leaves the
                     // rotations as they are but makes the dot product of neighbours about -0.87.
                     const glm::quat q = Pitch(60.0f * static_cast<float>(i));
                     return RotationKey(i % 2 ? -q : q);
                   })});
  // A held pose and keys a hair apart: the linear branch of the interpolation.
  cases.push_back({"held", Curve(AnimProperty::LocalRotation, {0.0f, 2.0f}, [](int) { return RotationKey(Pitch(-62)); })});
  cases.push_back({"hair apart", Curve(AnimProperty::LocalRotation, {0.0f, 0.3f, 0.6f}, [](int i) {
                     return RotationKey(Pitch(10.0f + 1e-4f * static_cast<float>(i)));
                   })});
  // Two keys at one time (a jump in the value), then on.
  cases.push_back({"jump", Curve(AnimProperty::LocalPosition, {0.0f, 0.4f, 0.4f, 1.0f}, [](int i) {
                     return PositionKey(glm::vec3(static_cast<float>(i), 0.5f * static_cast<float>(i * i), -1.0f));
                   })});
  cases.push_back({"bob", Curve(AnimProperty::LocalPosition, Evenly(49, 6.0f), [](int i) {
                     return PositionKey(glm::vec3(0, 0.025f * std::sin(0.3f * static_cast<float>(i)), 0));
                   })});
  cases.push_back({"stepped", Curve(AnimProperty::Active, {0.0f, 0.25f, 0.5f, 0.75f}, [](int i) { return ActiveKey(i % 2 == 0); })});
  cases.push_back({"one key", Curve(AnimProperty::LocalRotation, {0.3f}, [](int) { return RotationKey(Pitch(5)); })});
  cases.push_back({"no keys", AnimationCurve{"", AnimProperty::LocalScale, {}}});
  return cases;
}

/// Times a curve is sampled at, in the orders that play visits them: frame by frame through
/// two passes of a loop, backwards, jumps, every key's own time and outside the keys.
std::vector<float> Times(const AnimationCurve& curve) {
  // back() on an empty vector is undefined, so a curve without keys is sampled as if it ended at 1
  // s.
  const float end = curve.keys.empty() ? 1.0f : curve.keys.back().time;
  std::vector<float> t;
  for (int pass = 0; pass < 2; ++pass)
    for (float x = 0; x <= end; x += 1.0f / 60.0f) t.push_back(x);
  for (float x = end; x >= 0; x -= 1.0f / 30.0f) t.push_back(x);
  std::uint32_t r = 12345;
  for (int i = 0; i < 200; ++i) {
    // The seed is fixed, so every run jumps to the same times. Unsigned overflow wraps by
    // definition, and r >> 8 leaves 24 bits, which a float holds exactly, so the factor on `end`
    // stays below 1.
    r = r * 1664525u + 1013904223u;
    t.push_back(end * static_cast<float>(r >> 8) / static_cast<float>(1u << 24));
  }
  for (const Keyframe& k : curve.keys) t.push_back(k.time);
  t.insert(t.end(), {-1.0f, end + 1.0f, 0.0f, end});
  return t;
}

}  // namespace

TEST(AnimationClipSampling, SamplingFromTheLastKeyFoundGivesTheSearchedValueToTheBit) {
  const glm::vec4 fallback(0.25f, -0.5f, 0.75f, 1.0f);
  for (const CurveCase& c : Cases()) {
    const std::vector<RotationSegment> segments = RotationSegments(c.curve);
    // There is one segment between each pair of neighbouring keys, so 17 rotation keys give 16.
    // The other curves give none, and SampleCurve then gets a null pointer.
    const bool rotation = c.curve.property == AnimProperty::LocalRotation && c.curve.keys.size() >= 2;
    EXPECT_EQ(segments.size(), rotation ? c.curve.keys.size() - 1 : 0u) << c.name;
    // Declared outside the time loop on purpose: a fresh cursor for each sample would never test
    // jumps or backward steps from an old position.
    int cursor = 1;
    for (float time : Times(c.curve)) {
      const glm::vec4 searched = EvaluateCurve(c.curve, time, fallback);
      const glm::vec4 sampled = SampleCurve(c.curve, time, fallback, cursor, segments.empty() ? nullptr : segments.data());
      ASSERT_TRUE(SameBits(searched, sampled)) << c.name << " at " << time << ": (" << searched.x << ", " << searched.y
                                               << ", " << searched.z << ", " << searched.w << ") searched, (" << sampled.x
                                               << ", " << sampled.y << ", " << sampled.z << ", " << sampled.w << ") sampled";
    }
  }
}

TEST(AnimationClipSampling, ACursorLeftAnywhereIsFoundAgain) {
  const AnimationCurve curve = Cases()[0].curve;
  const std::vector<RotationSegment> segments = RotationSegments(curve);
  // With 17 keys a cursor may be 1 to 16, so -5, 0, 17 and 1000 are out of range. Keys 6 and 7 lie
  // at 0.30 and 0.35 s, so for 0.33 s each start must end at 7.
  for (int start : {-5, 0, 1, 7, 16, 17, 1000}) {
    int cursor = start;
    const float time = 0.33f;
    EXPECT_TRUE(SameBits(EvaluateCurve(curve, time), SampleCurve(curve, time, glm::vec4(0.0f), cursor, segments.data())))
        << "cursor left at " << start;
    // The cursor is the index of the key after the sampled time, so cursor - 1 must be a valid
    // index too.
    EXPECT_GE(cursor, 1);
    EXPECT_LT(cursor, static_cast<int>(curve.keys.size()));
    EXPECT_LE(curve.keys[static_cast<std::size_t>(cursor - 1)].time, time);
    EXPECT_GT(curve.keys[static_cast<std::size_t>(cursor)].time, time);
  }
}
