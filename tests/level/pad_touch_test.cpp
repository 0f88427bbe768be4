// Every stock pad of the real level gives items to a worker who stands on it, however the worker
// got there: arriving from each side at several stick deflections, shuffling on the pad and
// stopping again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arcade/engine_links.h"
#include "arcade/grid_placement.h"
#include "arcade/ground_button.h"
#include "arcade/items_stock.h"
#include "arcade/tools.h"
#include "content/item_prefabs.h"
#include "level_session.h"

namespace {
using namespace IdleArcadeFramework;
using LevelTest::kFrame;
using StockButton = GroundButton<ItemsStock>;

class PadTouch : public LevelTest::LevelSession {
 protected:
  void SetUp() override {
    LevelSession::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 3; ++i) game->BuyLine(i);
    loader->_loadMaxCount = 12;  // an upgraded back: a full stack must not be what stops the loading
    Step(20.0);  // the stocks fill meanwhile
    world->FindObjectsOfType<StockButton>(pads);
  }
  static std::string Name(StockButton* pad) { return pad->GetTransform().Parent()->GetGameObject()->Name(); }
  static int Ready(StockButton* pad) {
    auto* grid = pad->Controller() ? pad->Controller()->GetComponent<GridPlacementPortableItems>() : nullptr;
    return grid ? grid->CountReadyItems() : 0;
  }
  /// Whether a walk from `from` to `to` runs into a solid (a stock's crate).
  static bool Blocked(glm::vec3 from, glm::vec3 to) {
    glm::vec3 d = to - from;
    d.y = 0;
    const glm::vec3 origin = from + glm::vec3(0, 0.5f, 0);
    return EngineLinks::SolidHitAhead(origin, glm::normalize(d), glm::length(d) + 0.4f, 1u << Content::WallsLayer);
  }
  /// A side from which the pad can be walked onto.
  static glm::vec3 OpenSide(StockButton* pad);
  /// Stands still for `seconds`; the number of items loaded meanwhile.
  int StandFor(double seconds) {
    const int before = loader->Count();
    Step(seconds);
    return loader->Count() - before;
  }

  std::vector<StockButton*> pads;
};

struct Approach {
  const char* side;
  glm::vec2 from;  ///< direction from the pad's centre to where the worker comes from (x, z)
};
constexpr Approach kSides[] = {{"left", {-1, 0}}, {"right", {1, 0}}, {"front", {0, -1}}, {"back", {0, 1}}};
/// Stick deflections: a slow creep, a walk and full speed.
constexpr float kDeflections[] = {0.3f, 0.6f, 1.0f};
/// Where the worker stops: this far from the pad's centre, on the side it came from.
constexpr float kStopOffCentre = 0.47f;
constexpr float kStartDistance = 3.5f;
}  // namespace

glm::vec3 PadTouch::OpenSide(StockButton* pad) {
  const glm::vec3 centre = pad->GetTransform().Position();
  for (const Approach& a : kSides) {
    const glm::vec3 side(a.from.x, 0, a.from.y);
    if (!Blocked(centre + side * kStartDistance, centre)) return side;
  }
  return glm::vec3(0, 0, -1);
}

TEST_F(PadTouch, EveryPadGivesItemsAfterArrivingFromAnySideAndAfterShufflingOnIt) {
  ASSERT_EQ(pads.size(), 10u);  // the lines' nine stocks and the tools
  std::vector<int> sidesRun(pads.size(), 0);
  for (float deflection : kDeflections)
    for (const Approach& a : kSides)
      for (std::size_t p = 0; p < pads.size(); ++p) {
        StockButton* pad = pads[p];
        const glm::vec3 centre = pad->GetTransform().Position();
        const glm::vec3 side(a.from.x, 0, a.from.y);
        const glm::vec3 start = centre + side * kStartDistance;
        const glm::vec3 stop = centre + side * kStopOffCentre;
        if (Blocked(start, stop)) continue;  // behind the stock's own crate: no way in from there
        ++sidesRun[p];
        const std::string what = Name(pad) + " from the " + a.side + " at stick " + std::to_string(deflection);

        // Empty-handed, away from every pad, with something in the stock to take.
        loader->DropAllItems();
        player->GetTransform().SetPosition(start);
        Step(0.5);
        for (int wait = 0; Ready(pad) < 6 && wait < 30; ++wait) Step(1.0);
        ASSERT_GE(Ready(pad), 6) << what;
        ASSERT_EQ(loader->Count(), 0) << what;

        ASSERT_TRUE(WalkTo(stop, deflection, 0.1f)) << what;
        EXPECT_GE(StandFor(0.8), 1) << what << ": nothing on arrival";

        // A shuffle on the pad (each step long enough to count as walking away), then still.
        const glm::vec2 across(-a.from.y, a.from.x);
        HoldFor(across, 0.3f, 0.45);
        Step(0.2);
        HoldFor(-across, 0.3f, 0.45);
        ASSERT_LT(glm::distance(glm::vec2(At().x, At().z), glm::vec2(centre.x, centre.z)), 1.0f) << what;
        EXPECT_GE(StandFor(1.6), 1) << what << ": nothing after shuffling and stopping";
        for (PortableItem* item : loader->LoadedItems())
          EXPECT_EQ(item->ItemType(), pad->Controller()->ItemsType()) << what;
      }
  for (std::size_t p = 0; p < pads.size(); ++p) EXPECT_GE(sidesRun[p], 3) << Name(pads[p]);
  const bool toolsPadSeen =
      std::any_of(pads.begin(), pads.end(), [](StockButton* b) { return dynamic_cast<Tools*>(b) != nullptr; });
  EXPECT_TRUE(toolsPadSeen);
}

TEST_F(PadTouch, StepsOffJustPastTheEdgeAndBackOnGiveItemsAgain) {
  // Out past the leave radius (1.3 m) but not far, in the four diagonals and along the axes, and
  // straight back to the middle.
  constexpr glm::vec2 kOut[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {0, -1}};
  constexpr float kOutDistances[] = {1.4f, 1.6f};
  for (float out : kOutDistances)
    for (glm::vec2 o : kOut)
      for (StockButton* pad : pads) {
        const glm::vec3 centre = pad->GetTransform().Position();
        const glm::vec3 off = centre + glm::vec3(o.x, 0, o.y) / glm::length(o) * out;
        if (Blocked(centre, off)) continue;
        const std::string what = Name(pad) + " out to " + std::to_string(o.x) + "," + std::to_string(o.y) +
                                 " at " + std::to_string(out) + " m";
        loader->DropAllItems();
        player->GetTransform().SetPosition(OpenSide(pad) * kStartDistance + centre);
        Step(0.5);
        for (int wait = 0; Ready(pad) < 6 && wait < 30; ++wait) Step(1.0);
        ASSERT_TRUE(WalkTo(centre, 0.6f, 0.1f)) << what;
        EXPECT_GE(StandFor(0.5), 1) << what << ": nothing on arrival";
        ASSERT_TRUE(WalkTo(off, 0.4f, 0.05f)) << what;
        Step(0.5);
        const int before = loader->Count();
        ASSERT_TRUE(WalkTo(centre, 0.4f, 0.1f)) << what;
        Step(1.2);
        EXPECT_GE(loader->Count() - before, 1) << what << ": nothing after stepping back on";
      }
}
