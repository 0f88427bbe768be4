#pragma once
// Level pieces of the carrying layer: a parts stock with its floor pad, a drop zone with its
// receiver, and the repair-tool stock with its Tools pad.
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "arcade/balance_link.h"
#include "arcade/game_items_type.h"
#include "arcade/grid_placement.h"
#include "arcade/portable_items_receiver.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace IdleArcadeFramework {
class ItemsStock;
class ItemsSpawner;
class ToolsStock;
class Tools;
class PortableItemUnloadedZone;
template <class T> class GroundButton;
}  // namespace IdleArcadeFramework

namespace Content {

struct StockStation {
  Engine::GameObject* root = nullptr;
  IdleArcadeFramework::ItemsStock* stock = nullptr;
  IdleArcadeFramework::ItemsSpawner* spawner = nullptr;
  IdleArcadeFramework::GridPlacementPortableItems* grid = nullptr;
  IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>* pad = nullptr;
};

struct StockSettings {
  IdleArcadeFramework::GameItemsType type = IdleArcadeFramework::GameItemsType::PaintBicycle;
  glm::vec4 theme{1, 1, 1, 1};
  IdleArcadeFramework::BalanceFieldPrefix prefix = IdleArcadeFramework::BalanceFieldPrefix::none;
  glm::vec3 gridSize{3, 3, 2};
  glm::vec3 gridStep{0.55f, 0.45f, 0.55f};
  /// Seconds between two items for a stock no balance field drives (`prefix` none); unset, the
  /// spawner's own default. A stock with a prefix takes the balance's value.
  std::optional<float> spawnPeriod;
  float padDistance = 1.3f;        ///< leave radius of the pad
  glm::vec3 padOffset{0, 0, 2.0f};  ///< pad position relative to the stock, in its space
  bool startNow = false;           ///< lines start their stocks when they open
  int poolSpare = 24;  ///< pooled copies beyond a full pile: carried, flying or in bunkers at once [Limit: >= 0]
};

/// A crate pile at `position` (turned by `yaw` radians) with its floor pad in front.
StockStation BuildStock(Engine::Transform* parent, glm::vec3 position, float yaw, const StockSettings& settings);

/// A simple bunker: keeps received parts in a small pile up to its capacity; the machine takes
/// them out with GetItem. Machines of the lines bring their own receivers.
class PileReceiver : public IdleArcadeFramework::PortableItemsReceiver {
 public:
  float _maxLoadCapacity = 10;  ///< items
  IdleArcadeFramework::GridPlacementPortableItems* _pile = nullptr;

  std::int32_t GetCapacity() override;
  void Loaded(IdleArcadeFramework::PortableItem* item) override;
  IdleArcadeFramework::PortableItem* GetItem(bool isDeleteItem) override;
  std::int32_t ItemsCount() override;
};

struct DropZoneStation {
  Engine::GameObject* root = nullptr;
  IdleArcadeFramework::PortableItemUnloadedZone* zone = nullptr;
  IdleArcadeFramework::IPortableItemsReceiver<IdleArcadeFramework::PortableItem>* receiver = nullptr;
};

struct DropZoneSettings {
  IdleArcadeFramework::GameItemsType type = IdleArcadeFramework::GameItemsType::PaintBicycle;  ///< the kind it takes
  glm::vec4 theme{1, 1, 1, 1};  ///< colour of its pad, linear RGBA 0..1
  int capacity = 10;            ///< items the default pile holds [Limit: >= 0]
  /// Puts the receiver on the zone's object before the zone looks for it; empty: a
  /// PileReceiver of `capacity`.
  std::function<IdleArcadeFramework::IPortableItemsReceiver<IdleArcadeFramework::PortableItem>*(Engine::GameObject*)>
      addReceiver;
};

/// A drop zone on the floor at `position` with its receiver.
DropZoneStation BuildDropZone(Engine::Transform* parent, glm::vec3 position, const DropZoneSettings& settings);

struct ToolsStation {
  Engine::GameObject* root = nullptr;
  IdleArcadeFramework::ToolsStock* stock = nullptr;
  IdleArcadeFramework::ItemsSpawner* spawner = nullptr;
  IdleArcadeFramework::Tools* pad = nullptr;
};

/// The repair-tool stock; its Tools pad starts the spawner by itself.
ToolsStation BuildToolsStation(Engine::Transform* parent, glm::vec3 position, float yaw = 0);

}  // namespace Content
