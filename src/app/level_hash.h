#pragma once
// A hash of the whole state of a running game: the frame count, every object's name, activity,
// world position and rotation in hierarchy order, the item pools' counts and the random
// generator's state (the same fold the level's stored hash test makes). Two runs that end
// with the same hash ended in the same state.
#include <cstdint>
#include <string>

namespace Engine {
class World;
}

namespace App {

/// Where a hash starts (FNV-1a's offset basis).
inline constexpr std::uint64_t kLevelHashStart = 14695981039346656037ull;
/// The world's state folded into `into`: from kLevelHashStart, the hash of this one moment; from
/// an earlier result, the hash of a sequence of moments.
std::uint64_t LevelHash(Engine::World& world, std::uint64_t into = kLevelHashStart);
/// "0x" and sixteen hex digits.
std::string LevelHashText(std::uint64_t hash);

}  // namespace App
