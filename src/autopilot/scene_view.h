#pragma once
// What the autopilot knows of the level: the places a player walks to (stock pads, drop zones,
// broken machines) found by component type, never by position or name, so a new layout needs
// no change here. Read-only: nothing in the game is moved or called that a player could not.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "arcade/game_items_type.h"
#include "platform/core/object.h"

namespace Engine {
class World;
class GameObject;
class Button;
class Joystick;
}  // namespace Engine
namespace IdleArcadeFramework {
class ActorStockItemsLoader;
class ItemsStock;
class PortableItemUnloadedZone;
template <class T> class GroundButton;
}  // namespace IdleArcadeFramework
class RepairToolReceiver;
class ShopSellPoint;
class MoneySensorZone;

namespace Autopilot {

using IdleArcadeFramework::GameItemsType;

/// Places of each sort a level is expected to have at most (every line's stations, with room
/// to spare): the lists are sized for them, so that play allocates nothing.
constexpr std::size_t kExpectedPlaces = 64;

/// A stock's floor pad: where to stand to be given items of `type`.
struct PadPlace {
  Engine::ObjectRef<IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>> pad;
  GameItemsType type = GameItemsType::PaintBicycle;
  glm::vec3 position{0.0f};
  int Ready() const;  ///< items lying in the stock now
};

/// A bunker's or tank's drop zone: where to stand to hand items of `type` over.
struct ZonePlace {
  Engine::ObjectRef<IdleArcadeFramework::PortableItemUnloadedZone> zone;
  GameItemsType type = GameItemsType::PaintBicycle;
  glm::vec3 position{0.0f};
  int Free() const;    ///< how many more it takes now
  int Loaded() const;  ///< how many it holds (what the machine still has to work with)
};

/// A machine's repair receiver, on the drop zone a tool is brought to.
struct RepairPlace {
  Engine::ObjectRef<RepairToolReceiver> receiver;
  glm::vec3 position{0.0f};
  bool Broken() const;
};

/// A line's shop: the sell zone where standing sells parked products to queued clients, and
/// the money zone beside the pile the clients' notes land on.
struct ShopPlace {
  Engine::ObjectRef<ShopSellPoint> sellPoint;
  Engine::ObjectRef<MoneySensorZone> moneyZone;
  glm::vec3 position{0.0f};       ///< of the sell zone
  glm::vec3 moneyPosition{0.0f};  ///< of the money zone
  int Sellable() const;      ///< products parked and not yet taken by a client
  int Slots() const;         ///< places of the parking row
  int Waiting() const;       ///< clients in the queue
  int Sales() const;         ///< sales completed since the level started
  int PileItems() const;     ///< notes on the pile
  int PilePlaces() const;    ///< notes the pile holds at most
  int PileValue() const;     ///< coins the pile is worth
};

class SceneView {
 public:
  SceneView();
  /// Finds the worker, the joystick, the drop button and every open station anew. Costs a walk
  /// of the scene: call it seldom (the pilot does once a second and after a scene change).
  void Refresh(Engine::World& world);

  IdleArcadeFramework::ActorStockItemsLoader* Worker() const;
  Engine::Joystick* Stick() const;
  Engine::Button* DropButton() const;  ///< when it shows (something is carried)
  const std::vector<PadPlace>& Pads() const { return _pads; }
  const std::vector<ZonePlace>& Zones() const { return _zones; }
  const std::vector<RepairPlace>& Repairs() const { return _repairs; }
  const std::vector<ShopPlace>& Shops() const { return _shops; }

 private:
  Engine::ObjectRef<IdleArcadeFramework::ActorStockItemsLoader> _worker;
  Engine::ObjectRef<Engine::Joystick> _stick;
  Engine::ObjectRef<Engine::GameObject> _dropObject;
  std::vector<PadPlace> _pads;
  std::vector<ZonePlace> _zones;
  std::vector<RepairPlace> _repairs;
  std::vector<ShopPlace> _shops;
  // Scratch of the scene walks, kept so that a refresh at working size allocates nothing.
  std::vector<IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>*> _padScratch;
  std::vector<IdleArcadeFramework::PortableItemUnloadedZone*> _zoneScratch;
  std::vector<RepairToolReceiver*> _repairScratch;
  std::vector<ShopSellPoint*> _shopScratch;
  std::vector<Engine::Button*> _buttonScratch;
};

}  // namespace Autopilot
