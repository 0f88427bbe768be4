#pragma once
// What the pilot sees when it decides: the places of the level as plain numbers, read from the
// scene view at the moment of the decision. The goal rules (goal_rules.h) decide on this alone,
// so a test can lay out a small scene of numbers and ask which goal a rule would choose.
// Indices are those of the scene view's lists, so a choice names a place of the view.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "arcade/game_items_type.h"

namespace Autopilot {

using IdleArcadeFramework::GameItemsType;

class SceneView;
struct ZonePlace;

/// Item kinds counted one by one; a kind numbered above is counted with the last.
constexpr int kItemKinds = 16;
constexpr int KindIndex(GameItemsType t) {
  const int i = static_cast<int>(t);
  return i < 0 ? 0 : (i >= kItemKinds ? kItemKinds - 1 : i);
}

/// A stock's pad: where the worker is given items of `type`.
struct StockSight {
  GameItemsType type = GameItemsType::PaintBicycle;
  glm::vec3 position{0.0f};
  int ready = 0;  ///< items lying in the stock now
};

/// A bunker's or tank's drop zone: where the worker hands items of `type` over.
struct StationSight {
  GameItemsType type = GameItemsType::PaintBicycle;
  glm::vec3 position{0.0f};
  int free = 0;          ///< how many more it takes now
  int loaded = 0;        ///< how many it holds
  float starving = 0.0f; ///< seconds it has stood empty, up to the settings' cap
};

/// A machine's repair zone.
struct MachineSight {
  glm::vec3 position{0.0f};
  bool broken = false;
};

/// A line's shop: its sell zone and its money pile.
struct ShopSight {
  glm::vec3 position{0.0f};       ///< of the sell zone
  glm::vec3 moneyPosition{0.0f};  ///< of the money zone
  int sellable = 0;    ///< products parked and not yet taken by a client
  int slots = 0;       ///< places of the parking row
  int waiting = 0;     ///< clients in the queue
  int pileItems = 0;   ///< notes on the pile
  int pilePlaces = 0;  ///< notes the pile holds at most
  int pileValue = 0;   ///< coins the pile is worth
};

struct Situation {
  double now = 0;                ///< game seconds
  glm::vec3 at{0.0f};            ///< the worker's position
  int capacity = 0;              ///< items the worker carries at most
  int carriedTotal = 0;          ///< items the worker carries
  std::array<int, kItemKinds> carried{};  ///< of each kind
  bool dropButton = false;       ///< the drop button shows
  std::vector<StockSight> stocks;
  std::vector<StationSight> stations;
  std::vector<MachineSight> machines;
  std::vector<ShopSight> shops;

  int Carried(GameItemsType t) const { return carried[static_cast<std::size_t>(KindIndex(t))]; }
  bool AnyBroken() const;
  /// Room for the lists of a level of `places` places of each sort (no allocation later).
  void Reserve(std::size_t places);
};

/// Since when each drop zone has stood empty, for the stations' `starving`.
class EmptyStationClock {
 public:
  void Reset() { _since.fill({}); }
  /// Notes which zones stand empty at `now`.
  void Note(const std::vector<ZonePlace>& zones, double now);
  /// Seconds `zone` has stood empty, at most `cap`; 0 when it holds something.
  float Starving(const ZonePlace& zone, double now, float cap) const;

 private:
  struct EmptySince {
    const void* zone = nullptr;  ///< identity only, never dereferenced
    double since = -1;           ///< game time the zone was first seen empty; -1 = not empty
  };
  std::array<EmptySince, 64> _since{};  // more than a level's drop zones
};

/// Reads what the pilot sees into `out` (its lists are refilled, keeping their room).
void ReadSituation(const SceneView& view, const EmptyStationClock& clock, double now, float starvingCap,
                   Situation* out);

}  // namespace Autopilot
