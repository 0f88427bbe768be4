// Steady play on the real level allocates nothing: once a round of play has run (pools
// filled, lists grown to their working size), the same round again makes no heap allocation
// in any frame. Later content adds its own phases to the round.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "balance/upgrade_dialog_view.h"
#include "content/line_content.h"
#include "level/level_driver.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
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

namespace {
/// A finger on a widget of the HUD: down and up at its centre, a frame apart.
void TapOn(Game& g, const Engine::Component* c) {
  g.world->Module<Engine::UiSystem>().Layout();
  const Engine::Rect r = c->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect();
  const glm::vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  auto& input = g.world->Module<Engine::Input>();
  input.InjectPointerDown(at);
  g.Step(0.1);
  input.InjectPointerUp(at);
  g.Step(0.1);
}
}  // namespace

TEST(SteadyPlayAllocation, OpeningTheUpgradeDialogAgainAllocatesNothing) {
  Game g(1);
  ASSERT_TRUE(g.ok) << g.error;
  g.BuyLine(0);
  g.Step(2.0);
  AssemblyLine* line = g.factory->Line(0);
  Engine::Transform* pad = line->GetTransform().Find("UpgradePad");
  ASSERT_NE(pad, nullptr);
  auto* dialog = g.world->FindObjectOfType<Gameplay::Balance::UpgradeDialogView>(true);
  ASSERT_NE(dialog, nullptr);
  const Content::LineLayout& layout = Content::DefaultLineLayout();
  // A few metres short of the pad along the walkway: off it, with the way onto it clear.
  const glm::vec3 aisle =
      line->GetTransform().TransformPoint({(layout.zoneX + layout.stockX) * 0.5f, 0, pad->LocalPosition().z + 2.5f});
  // A visit: onto the pad (the dialog opens), a look at each tab, closed, and off the pad.
  auto visit = [&]() {
    if (!g.WalkTo(aisle, 0.5f) || !g.WalkTo(pad->Position(), 0.3f)) return false;
    g.Step(1.0);
    if (!dialog->IsShown()) return false;
    TapOn(g, dialog->_assembleSelect);
    if (dialog->PlayerTabInFront()) return false;
    TapOn(g, dialog->_playerSelect);
    TapOn(g, dialog->_closeDialogButton);
    return !dialog->IsShown() && g.WalkTo(aisle, 0.5f);
  };
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(visit()) << "warm-up visit " << i;

  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  const long frame = g.world->FrameCount();
  const bool visited = visit();
  AllocationCounter::counting = false;
  ASSERT_TRUE(visited);
  EXPECT_EQ(AllocationCounter::count, 0) << "in a visit of " << g.world->FrameCount() - frame << " frames";
}
