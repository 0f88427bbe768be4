/*
 * Assembles the floor stations where items are picked up and dropped off, by creating objects and
 * wiring their components together. BuildStock and BuildToolsStation share FillStock, which makes
 * the crate, its grid, the item pool and the spawner, and AddPad, which makes the floor pad that
 * is then pointed at the stock. BuildDropZone makes the other end: a trigger box and a receiver,
 * by default a PileReceiver that stacks arriving items on a grid and hands them out again. Each
 * builder returns pointers to the parts it made.
 */
#include "content/arcade_stations.h"

#include <algorithm>

#include "arcade/items_spawner.h"
#include "arcade/items_stock.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "arcade/tools.h"
#include "arcade/tools_stock.h"
#include "content/item_prefabs.h"
#include "content/models/models.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace Content {

using namespace IdleArcadeFramework;

namespace {
using Engine::BuildScope;

/// Radius of the widest actor that uses pads (the worker's body is 0.35 m), metres.
constexpr float kPadActorRadius = 0.45f;

/// The floor pad: the visual, a trigger volume to enter by, and the leave radius.
template <class Button>
Button* AddPad(Engine::GameObject* go, glm::vec4 theme, float distance) {
  Engine::GameObject* visual = Models::GroundPad(&go->GetTransform(), theme, Models::PadIcon::Take);
  // An actor is let in only by a new overlap of this volume and let out by its distance from
  // the centre, so every overlapping actor must stand within the leave radius: one that has
  // stepped out past the radius while still touching the volume would find the pad dead when it
  // walks back on. A sphere that much smaller than the radius keeps that true from every side
  // (a box reached out past the radius at its corners).
  auto* volume = go->AddComponent<Engine::SphereCollider>();
  // The default leave distance of 1.3 gives a radius of 0.85. Below a distance of 0.55 the minimum
  // of 0.1 takes over, so the radius cannot reach zero or turn negative.
  volume->SetRadius(std::max(0.1f, distance - kPadActorRadius));
  volume->SetCenter({0, 0.5f, 0});
  volume->SetTrigger(true);
  auto* pad = go->AddComponent<Button>();
  pad->_triggerDistance = distance;
  pad->_buttonImage = visual ? &visual->GetTransform() : nullptr;
  pad->_touchScaleFactor = 0.92f;
  pad->_scaleDuration = 0.12f;
  return pad;
}

// Hands the new spawner and grid back through the reference parameters. The spawner is set up here
// but not initialized, so the caller decides when and how it starts.
void FillStock(Engine::GameObject* go, const StockSettings& s, ItemsSpawner*& spawner,
               GridPlacementPortableItems*& grid) {
  Models::StockCrate(&go->GetTransform(), s.theme);
  auto* start = Engine::GameObject::Create("PileStart", &go->GetTransform());
  // Steps back half the span between the first and last cell to centre the grid on the pile: 3 by
  // 2 cells of 0.55 m start at x -0.55 and z -0.275.
  start->GetTransform().SetLocalPosition(
      {-(s.gridSize.x - 1) * s.gridStep.x * 0.5f, 0.15f, -(s.gridSize.z - 1) * s.gridStep.z * 0.5f});
  auto* wall = go->AddComponent<Engine::BoxCollider>();
  wall->SetSize({s.gridSize.x * s.gridStep.x + 0.3f, 1.2f, s.gridSize.z * s.gridStep.z + 0.3f});
  wall->SetCenter({0, 0.6f, 0});
  go->SetLayer(WallsLayer);
  grid = go->AddComponent<GridPlacementPortableItems>();
  grid->_size = s.gridSize;
  grid->_step = s.gridStep;
  grid->_startPosition = &start->GetTransform();
  auto* holder = Engine::GameObject::Create("ItemsPool", &go->GetTransform());
  holder->SetActive(false);
  spawner = go->AddComponent<ItemsSpawner>();
  spawner->_prefix = s.prefix;
  if (s.spawnPeriod) spawner->SpawnPeriod = *s.spawnPeriod;
  spawner->_placement = grid;
  const int capacity = static_cast<int>(s.gridSize.x * s.gridSize.y * s.gridSize.z);
  // Covers a full pile plus the copies that are away from it: the default 3 x 3 x 2 grid gives 18
  // + 24 = 42. A negative spare counts as 0, so the pool is not smaller than one full pile.
  const int poolSize = capacity + std::max(0, s.poolSpare);
  spawner->_itemsPool = GameFramework::SimplePool<PortableItem>(ItemPrefab(s.type), poolSize, &holder->GetTransform());
  holder->GetTransform().ReserveChildren(poolSize);
}
}  // namespace

StockStation BuildStock(Engine::Transform* parent, glm::vec3 position, float yaw, const StockSettings& settings) {
  StockStation out;
  {
    BuildScope scope;
    out.root = Engine::GameObject::Create(std::string("Stock ") + std::string(GameItemsTypeName(settings.type)), parent);
    out.root->GetTransform().SetPositionAndRotation(position, glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    auto* pile = Engine::GameObject::Create("Pile", &out.root->GetTransform());
    FillStock(pile, settings, out.spawner, out.grid);
    out.stock = pile->AddComponent<ItemsStock>();
    out.stock->_itemsType = settings.type;
    auto* padGo = Engine::GameObject::Create("StockPad", &out.root->GetTransform());
    padGo->GetTransform().SetLocalPosition(settings.padOffset);
    out.pad = AddPad<GroundButton<ItemsStock>>(padGo, settings.theme, settings.padDistance);
    out.pad->_controller = out.stock;
    // Carved out of the navigation mesh, so that clients and helpers walk round the crate; the
    // pad in front stays on the mesh.
    out.root->AddComponent<Engine::NavMeshObstacle>()->SetBox({0.0f, 0.4f, 0.0f}, {1.8f, 0.8f, 1.8f});
  }
  // Runs after the build scope has closed, when the stock, grid and pad are all wired up. With
  // startNow unset, the caller has to initialize the returned spawner itself.
  if (settings.startNow) out.spawner->Initialize();
  return out;
}

std::int32_t PileReceiver::GetCapacity() {
  // The room left, not the total: a limit of 10 with 7 ready items gives 3. A fraction in the
  // limit is dropped, and a pile above its limit gives 0 rather than a negative number.
  return std::max(0, static_cast<std::int32_t>(_maxLoadCapacity) - ItemsCount());
}

void PileReceiver::Loaded(PortableItem* item) {
  if (!item) return;
  // The test is for a free slot, not for _maxLoadCapacity: the grid can have more places than the
  // limit, since BuildDropZone rounds up to full layers.
  auto* slot = _pile ? _pile->GetFreePlace() : nullptr;
  if (!slot) {
    item->ReturnToPool();  // over the top: the part is used up rather than lost in the scene
    return;
  }
  item->GetTransform().SetPositionAndRotation(slot->Position(), _pile->Rotation());
  item->GetTransform().SetParent(&_pile->GetTransform(), true);
  slot->SetItem(item);
  item->Placement = slot;
}

// Takes the item from the last filled slot and detaches it from the pile. With isDeleteItem the
// item goes back to its pool and the result is null, the same as for an empty pile, so null alone
// does not tell whether something was removed.
PortableItem* PileReceiver::GetItem(bool isDeleteItem) {
  auto* slot = _pile ? _pile->GetLastNonEmptyPlace() : nullptr;
  if (!slot) return nullptr;
  PortableItem* item = slot->Item();
  slot->SetItem(nullptr);
  item->GetTransform().SetParent(nullptr, true);
  if (isDeleteItem) {
    item->ReturnToPool();
    return nullptr;
  }
  return item;
}

std::int32_t PileReceiver::ItemsCount() { return _pile ? _pile->CountReadyItems() : 0; }

DropZoneStation BuildDropZone(Engine::Transform* parent, glm::vec3 position, const DropZoneSettings& settings) {
  const GameItemsType type = settings.type;
  const int capacity = std::max(0, settings.capacity);
  DropZoneStation out;
  BuildScope scope;
  out.root = Engine::GameObject::Create(std::string("DropZone ") + std::string(GameItemsTypeName(type)), parent);
  out.root->GetTransform().SetPosition(position);
  Models::GroundPad(&out.root->GetTransform(), settings.theme, Models::PadIcon::Give);
  auto* box = out.root->AddComponent<Engine::BoxCollider>();
  box->SetSize({2.0f, 1.0f, 2.0f});
  box->SetCenter({0, 0.5f, 0});
  box->SetTrigger(true);
  if (settings.addReceiver) {
    out.receiver = settings.addReceiver(out.root);
  } else {
    auto* anchor = Engine::GameObject::Create("LoadAnchor", &out.root->GetTransform());
    anchor->GetTransform().SetLocalPosition({0, 0.6f, 1.6f});
    auto* pileGo = Engine::GameObject::Create("Bunker", &out.root->GetTransform());
    pileGo->GetTransform().SetLocalPosition({0, 0, 1.6f});
    auto* start = Engine::GameObject::Create("PileStart", &pileGo->GetTransform());
    start->GetTransform().SetLocalPosition({-0.5f, 0.1f, -0.25f});
    auto* pile = pileGo->AddComponent<GridPlacementPortableItems>();
    // Layers of 3 x 2 = 6 places, rounded up: a capacity of 10 gives (10 + 5) / 6 = 2 layers with
    // 12 places, and a capacity of 0 gives no layer.
    pile->_size = {3, static_cast<float>((capacity + 5) / 6), 2};
    pile->_step = {0.5f, 0.4f, 0.5f};
    pile->_startPosition = &start->GetTransform();
    pile->Initialize();
    auto* receiver = out.root->AddComponent<PileReceiver>();
    receiver->_maxLoadCapacity = static_cast<float>(capacity);
    receiver->_pile = pile;
    receiver->_loadAnchor = anchor;
    out.receiver = receiver;
  }
  out.zone = out.root->AddComponent<PortableItemUnloadedZone>();
  out.zone->_itemType = type;
  return out;
}

ToolsStation BuildToolsStation(Engine::Transform* parent, glm::vec3 position, float yaw) {
  ToolsStation out;
  BuildScope scope;
  StockSettings s;
  s.type = GameItemsType::FixTools;
  s.theme = glm::vec4(0.86f, 0.22f, 0.2f, 1);
  // 12 places, which with the default spare of 24 makes a pool of 36 tools.
  s.gridSize = {2, 3, 2};
  s.spawnPeriod = 2.0f;
  out.root = Engine::GameObject::Create("Stock FixTools", parent);
  out.root->GetTransform().SetPositionAndRotation(position, glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  auto* pile = Engine::GameObject::Create("Pile", &out.root->GetTransform());
  GridPlacementPortableItems* grid = nullptr;
  FillStock(pile, s, out.spawner, grid);
  out.stock = pile->AddComponent<ToolsStock>();
  out.stock->_itemsType = GameItemsType::FixTools;
  // FillStock has to run before this: it puts the crate model under the pile, and the search for a
  // renderer starts from the pile.
  out.stock->_renderer = pile->GetComponentInChildren<Engine::MeshRenderer>();
  out.stock->_colorFlash = glm::vec4(1, 0.85f, 0.4f, 1);
  out.stock->_flashDuration = 0.35f;
  auto* padGo = Engine::GameObject::Create("ToolsPad", &out.root->GetTransform());
  padGo->GetTransform().SetLocalPosition(s.padOffset);
  auto* marker = Engine::GameObject::Create("Sensor", &padGo->GetTransform());
  out.pad = AddPad<Tools>(padGo, s.theme, s.padDistance);
  out.pad->_controller = out.stock;
  out.pad->_itemsSpawner = out.spawner;
  out.pad->_sensor = &marker->GetTransform();
  return out;
}

}  // namespace Content
