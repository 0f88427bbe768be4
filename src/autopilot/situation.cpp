/*
 * Turns the live scene into a snapshot of plain values to decide from. ReadSituation() copies
 * places and counts out of a SceneView, and EmptyStationClock adds what a single look cannot tell:
 * how long each station has been empty. Note() has to run on the current zones before
 * ReadSituation(), with times from the same clock, because Starving() only reads what Note()
 * recorded.
 */
#include "autopilot/situation.h"

#include <algorithm>

#include "arcade/actor_stock_items_loader.h"
#include "autopilot/scene_view.h"
#include "platform/core/game_object.h"

namespace Autopilot {

bool Situation::AnyBroken() const {
  for (const MachineSight& m : machines)
    if (m.broken) return true;
  return false;
}

void Situation::Reserve(std::size_t places) {
  stocks.reserve(places);
  stations.reserve(places);
  machines.reserve(places);
  shops.reserve(places);
}

// Zones are recognised by address, and `since` is -1 while a zone holds something. A zone first
// seen empty at 10 and still empty at 14 keeps 10, so Starving() gives 4, or 3 with a cap of 3;
// one loaded item sets it back to -1.
void EmptyStationClock::Note(const std::vector<ZonePlace>& zones, double now) {
  for (const ZonePlace& z : zones) {
    const void* key = z.zone.RawPtr();
    EmptySince* slot = nullptr;
    for (EmptySince& e : _since)
      if (e.zone == key) slot = &e;
    if (!slot)
      for (EmptySince& e : _since)
        if (!e.zone) {
          slot = &e;
          slot->zone = key;
          slot->since = -1;
          break;
        }
    if (!slot) continue;  // more zones than slots: those are ranked by fill alone
    if (z.Loaded() > 0) slot->since = -1;
    else if (slot->since < 0) slot->since = now;
  }
}

float EmptyStationClock::Starving(const ZonePlace& zone, double now, float cap) const {
  const void* key = zone.zone.RawPtr();
  for (const EmptySince& e : _since)
    if (e.zone == key && e.since >= 0) return std::min(static_cast<float>(now - e.since), cap);
  return 0.0f;
}

// Refills `out` in place, so a reused Situation keeps its vectors' memory. With no worker the
// carried counts and capacity are 0, but `at` keeps its previous value.
void ReadSituation(const SceneView& view, const EmptyStationClock& clock, double now, float starvingCap,
                   Situation* out) {
  Situation& s = *out;
  s.now = now;
  s.carried.fill(0);
  s.carriedTotal = s.capacity = 0;
  if (IdleArcadeFramework::ActorStockItemsLoader* w = view.Worker()) {
    s.at = w->GetTransform().Position();
    s.capacity = static_cast<int>(w->_loadMaxCount);
    s.carriedTotal = w->Count();
    for (auto* item : w->LoadedItems())
      if (item) ++s.carried[static_cast<std::size_t>(KindIndex(item->ItemType()))];
  }
  s.dropButton = view.DropButton() != nullptr;
  s.stocks.clear();
  for (const PadPlace& p : view.Pads()) s.stocks.push_back({p.type, p.position, p.Ready()});
  s.stations.clear();
  for (const ZonePlace& z : view.Zones())
    s.stations.push_back({z.type, z.position, z.Free(), z.Loaded(), clock.Starving(z, now, starvingCap)});
  s.machines.clear();
  for (const RepairPlace& r : view.Repairs()) s.machines.push_back({r.position, r.Broken()});
  s.shops.clear();
  // Values are matched to fields by position, and six of them are ints in a row, so a changed
  // field order would still compile.
  for (const ShopPlace& shop : view.Shops())
    s.shops.push_back({shop.position, shop.moneyPosition, shop.Sellable(), shop.Slots(), shop.Waiting(),
                       shop.PileItems(), shop.PilePlaces(), shop.PileValue()});
}

}  // namespace Autopilot
