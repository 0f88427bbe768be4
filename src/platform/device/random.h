#pragma once
// The game's random numbers: one seedable generator (xoshiro128**), the same sequence on
// every platform for a given seed, so that a seeded run replays exactly.
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace Engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  /// Integer in [min, max); returns min when max <= min.
  int Range(int min, int maxExclusive);
  /// Float in [min, max].
  float Range(float min, float max);
  float Value() { return Range(0.0f, 1.0f); }  ///< [0, 1]
  /// A point inside the unit disc (x, y), uniformly distributed.
  glm::vec2 InsideUnitCircle();
  /// The generator's four state words, for a replay check to hash.
  std::array<std::uint32_t, 4> State() const { return {_s[0], _s[1], _s[2], _s[3]}; }

  /// The process-wide generator, seeded by --seed.
  static Random& Global();

 private:
  std::uint32_t _s[4];
};

}  // namespace Engine
