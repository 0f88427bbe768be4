/*
 * Produces a repeatable pseudo-random sequence (xoshiro128**) from a seed. Seed spreads 64 bits
 * over four state words, NextU32 steps them, and the range and circle functions draw from it, so
 * the order of calls affects each later result.
 */
#include "platform/device/random.h"

#include <cmath>

namespace Engine {
namespace {
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  _s[0] = static_cast<std::uint32_t>(a);
  _s[1] = static_cast<std::uint32_t>(a >> 32);
  _s[2] = static_cast<std::uint32_t>(b);
  _s[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would never change and yield only zeros.
  if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0) _s[0] = 1;
}

std::uint32_t Random::NextU32() {
  const std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
  const std::uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened first, since the span of two ints can overflow int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Lemire's multiply-shift: unbiased enough for game use and platform independent.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  // For Range(0, 10), a draw of 0x80000000 gives 5.
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // 24 bits fit a float exactly; unlike the integer version, max can be returned.
  float u = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);  // [0, 1]
  return min + (max - min) * u;
}

glm::vec2 Random::InsideUnitCircle() {
  // The square root spreads points evenly over the area; a plain radius would crowd the centre.
  float r = std::sqrt(Range(0.0f, 1.0f));
  float a = Range(0.0f, 6.28318530718f);
  glm::vec2 p(r * std::cos(a), r * std::sin(a));
  float l = glm::length(p);
  // Rounding can land just outside the circle.
  return l > 1.0f ? p / l : p;
}

Random& Random::Global() {
  static Random r(1);
  return r;
}

}  // namespace Engine
