// Steady play on the real level allocates nothing: once a round of play has run (pools
// filled, lists grown to their working size), the same round again makes no heap allocation
// in any frame. Later content adds its own phases to the round.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "level/level_driver.h"
#include "support/allocation_counter.h"

namespace {
using LevelDriver::Feed;
using LevelDriver::Game;

/// One phase of the round: how many frames it ran and how many allocations they made.
struct Phase {
  const char* name;
  long frames = 0;
  long allocations = 0;
  bool done = false;  ///< the phase reached its goal
};

//// The round of play: feed the bicycle line's paint station and wheel station from their
/// stocks, then load paint again and drop it. Each
/// phase's frames and allocations are recorded in `phases` (which must have room for all).
class Round {
 public:
  Round(Game& g, Feed paint, Feed wheels) : _g(g), _paint(paint), _wheels(wheels) {}

  void Play(std::vector<Phase>& phases) {
    const int capacity = static_cast<int>(_g.loader->_loadMaxCount);
    auto pad = [](const Feed& f) { return f.pad->GetTransform().Position(); };
    auto zone = [](const Feed& f) { return f.bunker->GetTransform().Position(); };
    Run(phases, "walk to the paint pad", [&] { return _g.WalkTo(pad(_paint)); });
    Run(phases, "load paint", [&] { return _g.StandUntilCarrying(capacity, capacity + 2.0); });
    Run(phases, "walk to the paint station", [&] { return _g.WalkTo(zone(_paint)); });
    // The station takes what its tank has room for; the rest is dropped later.
    Run(phases, "unload paint", [&] { return _g.StandFor(4.0); });
    Run(phases, "walk to the wheel pad", [&] { return _g.WalkTo(pad(_wheels)); });
    Run(phases, "load wheels", [&] { return _g.StandUntilCarrying(capacity, capacity + 2.0); });
    Run(phases, "walk to the wheel station", [&] { return _g.WalkTo(zone(_wheels)); });
    Run(phases, "unload wheels", [&] { return _g.StandFor(4.0); });
    Run(phases, "walk back to the paint pad", [&] { return _g.WalkTo(pad(_paint)); });
    Run(phases, "load paint again", [&] { return _g.StandUntilCarrying(capacity, capacity + 2.0); });
    Run(phases, "walk off the pad", [&] { return _g.WalkTo(zone(_paint)); });
    Run(phases, "drop", [&] {
      _g.loader->DropAllItems();  // what the HUD's drop button does
      _g.Step(2.0);              // thrown, shrunk and back in their pool
      return _g.loader->Count() == 0;
    });
  }

 private:
  template <class F> void Run(std::vector<Phase>& phases, const char* name, F&& body) {
    Phase p{name};
    const long frame = _g.world->FrameCount();
    const long before = AllocationCounter::count;
    p.done = body();
    p.allocations = AllocationCounter::count - before;
    p.frames = _g.world->FrameCount() - frame;
    phases.push_back(p);  // room was reserved by the caller: no allocation here
  }

  Game& _g;
  Feed _paint, _wheels;
};
}  // namespace

TEST(SteadyPlayAllocation, ARoundOfLoadingUnloadingAndDroppingAllocatesNothingOnceWarm) {
  Game g(1);
  ASSERT_TRUE(g.ok) << g.error;
  g.BuyLine(0);  // the line opens as its purchase does
  g.Step(8.0);            // the stocks fill
  const Feed paint = LevelDriver::FindFeed(g.factory->Line(0), "PaintBicycle");
  const Feed wheels = LevelDriver::FindFeed(g.factory->Line(0), "WheelBicycle");
  ASSERT_TRUE(paint && wheels);

  Round round(g, paint, wheels);
  std::vector<Phase> warm, measured;
  warm.reserve(128);
  measured.reserve(32);
  // Warm-up: pools and working lists reach their size. The line's products are pooled as
  // they are first needed, so a few rounds pass before the products in flight settle.
  for (int i = 0; i < 5; ++i) round.Play(warm);
  for (const Phase& p : warm) ASSERT_TRUE(p.done) << "warm-up phase \"" << p.name << "\" did not finish";

  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  round.Play(measured);
  AllocationCounter::counting = false;

  long frames = 0, allocations = 0;
  for (const Phase& p : measured) {
    EXPECT_TRUE(p.done) << "phase \"" << p.name << "\" did not finish";
    EXPECT_EQ(p.allocations, 0) << "phase \"" << p.name << "\": " << p.allocations << " allocations in " << p.frames
                                << " frames";
    frames += p.frames;
    allocations += p.allocations;
  }
  std::printf("steady round: %ld frames, %ld allocations\n", frames, allocations);
  EXPECT_GT(frames, 600);  // a real round, not a few frames
}
