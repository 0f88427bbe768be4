// A seeded round of play on the real level that draws random numbers (the worker drops its
// stack and the ejector throws each item in a random direction), hashed at a few checkpoints:
// every object's world position and rotation in hierarchy order, the pools' counts and the
// generator's state. The hash must equal the stored one and the one another process gets.
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/level_hash.h"
#include "level/level_driver.h"
#include "platform/core/game_object.h"

namespace {
using LevelDriver::Feed;
using LevelDriver::Game;

// The hash of the round below with seed 1. It changes whenever the level, its prefabs, its
// balance or the game's rules change what happens in that round. When such a change is
// meant, run `test_level --gtest_filter='LevelStateHash.*'`, check that the game still plays
// as it should, and paste the hash the failure prints here.
constexpr std::uint64_t kStoredLevelHash = 0x8c6356d7892b5db2ull;

constexpr const char* kChildVariable = "FACTORY_LEVEL_HASH_CHILD";  ///< set: only print the hash

/// The running hash of the round's moments (the program's own fold, as `--replay` reports it).
struct Hasher {
  std::uint64_t h = App::kLevelHashStart;
};
void HashState(Hasher& h, Engine::World& world) { h.h = App::LevelHash(world, h.h); }

/// The round: open the bicycle line, load paint and drop it, load wheels and unload them,
/// drop on the way, then play on to a fixed frame. Writes what went unexpectedly into
/// `problem` (the hash is still returned).
std::uint64_t PlayRound(std::string* problem) {
  Game g(1);
  if (!g.ok) {
    *problem = g.error;
    return 0;
  }
  Hasher h;
  auto note = [&](const char* what) {
      if (problem->empty()) *problem = what;
  };
  g.BuyLine(0);
  g.Step(8.0);  // the stocks fill
  HashState(h, *g.world);
  const Feed paint = LevelDriver::FindFeed(g.factory->Line(0), "PaintBicycle");
  const Feed wheels = LevelDriver::FindFeed(g.factory->Line(0), "WheelBicycle");
  if (!paint || !wheels) {
    *problem = "the bicycle line has no paint or wheel stock and bunker";
    return h.h;
  }
  const int capacity = static_cast<int>(g.loader->_loadMaxCount);

  if (!g.WalkTo(paint.pad->GetTransform().Position())) note("the worker did not reach the paint pad");
  if (!g.StandUntilCarrying(capacity, capacity + 2.0)) note("the worker did not fill up at the paint pad");
  HashState(h, *g.world);
  g.loader->DropAllItems();  // what the HUD's drop button does
  g.Step(0.4);               // the items are in the air
  HashState(h, *g.world);
  g.Step(1.6);  // and back in their pool
  HashState(h, *g.world);

  if (!g.WalkTo(wheels.pad->GetTransform().Position())) note("the worker did not reach the wheel pad");
  if (!g.StandUntilCarrying(capacity, capacity + 2.0)) note("the worker did not fill up at the wheel pad");
  if (!g.WalkTo(wheels.bunker->GetTransform().Position())) note("the worker did not reach the wheel bunker");
  if (!g.StandUntilEmpty(capacity + 2.0)) note("the worker did not unload into the wheel bunker");
  HashState(h, *g.world);

  if (!g.WalkTo(paint.pad->GetTransform().Position())) note("the worker did not reach the paint pad again");
  if (!g.StandUntilCarrying(2, 4.0)) note("the worker did not load at the paint pad again");
  g.WalkTo(paint.bunker->GetTransform().Position(), 0.35f, 0.3);  // a few steps, then drop
  g.loader->DropAllItems();
  g.Step(0.3);
  HashState(h, *g.world);

  constexpr long kFinalFrame = 3000;
  while (g.world->FrameCount() < kFinalFrame) g.world->Step(LevelDriver::kFrame);
  HashState(h, *g.world);
  return h.h;
}

std::string Hex(std::uint64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "0x%016" PRIx64, v);
  return b;
}

/// Runs this test program again with only this test, in the mode that prints the hash.
bool HashInAnotherProcess(std::uint64_t* out, std::string* why) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) {
    *why = "cannot find this program: " + ec.message();
    return false;
  }
  const std::string command =
      std::string(kChildVariable) + "=1 '" + self + "' --gtest_filter='LevelStateHash.*' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    *why = "could not start " + command;
    return false;
  }
  std::string output;
  char line[512];
  bool found = false;
  while (std::fgets(line, sizeof line, pipe)) {
    output += line;
    unsigned long long v = 0;
    if (std::sscanf(line, "level state hash: %llx", &v) == 1) {
      *out = v;
      found = true;
    }
  }
  const int status = pclose(pipe);
  if (!found || status != 0) *why = "the other process printed no hash (status " + std::to_string(status) + "):\n" + output;
  return found && status == 0;
}
}  // namespace

TEST(LevelStateHash, SeededRoundWithRandomDropsMatchesTheStoredHashAndAnotherProcess) {
  std::string problem;
  const std::uint64_t hash = PlayRound(&problem);
  if (std::getenv(kChildVariable)) {
    std::printf("level state hash: %s\n", Hex(hash).c_str());
    ASSERT_TRUE(problem.empty()) << problem;
    return;
  }
  ASSERT_TRUE(problem.empty()) << problem;
  EXPECT_EQ(Hex(hash), Hex(kStoredLevelHash))
      << "The seeded round now hashes to " << Hex(hash) << ". If the level or the game's rules changed on purpose, "
      << "set kStoredLevelHash in " << __FILE__ << " to " << Hex(hash) << ".";
  std::uint64_t other = 0;
  std::string why;
  ASSERT_TRUE(HashInAnotherProcess(&other, &why)) << why;
  EXPECT_EQ(Hex(other), Hex(hash)) << "another process replayed the same seed differently";
}
