// The real game, booted headless with a fixed seed and frame time: the worker, steered with
// pointer drags on the on-screen joystick, loads parts from a line's stock and unloads them
// into the bunker across the walkway.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "arcade/grid_placement.h"

#include "arcade/actor_stock_items_loader.h"
#include "arcade/ground_button.h"
#include "arcade/items_stock.h"
#include "arcade/player_mover.h"
#include "arcade/portable_item_unloaded_zone.h"
#include "content/arcade_stations.h"
#include "content/game_app.h"
#include "content/worker_prefab.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "factory/paint_receiver.h"
#include "platform/core/world.h"
#include "level_driver.h"
#include "level_session.h"

namespace {
using namespace IdleArcadeFramework;
using LevelDriver::kFrame;

/// The session's game, walked with the driver's plain drag.
class FactoryLevel : public LevelTest::LevelSession {
 protected:
  bool WalkTo(glm::vec3 target, float radius = 0.35f, double maxSeconds = 15) {
    return game->WalkTo(target, radius, maxSeconds);
  }
};

Engine::GameObject* Child(Engine::GameObject* parent, const char* name) {
  Engine::Transform* t = parent->GetTransform().Find(name);
  return t ? t->GetGameObject() : nullptr;
}
}  // namespace

TEST_F(FactoryLevel, WorkerSteeredByTheJoystickCarriesPaintFromTheStockIntoTheBunker) {
  // Open the bicycle line as its purchase does, and let its stock fill.
  factory->BuyLine(0);
  LevelDriver::CloseProductionPopup(*world);
  Step(8.0);
  AssemblyLine* line = factory->Line(0);
  ASSERT_TRUE(line && line->GetGameObject()->ActiveInHierarchy());
  Engine::GameObject* stockRoot = Child(line->GetGameObject(), "Stock PaintBicycle");
  ASSERT_NE(stockRoot, nullptr);
  auto* pad = stockRoot->GetComponentInChildren<GroundButton<ItemsStock>>();
  auto* zone = line->GetGameObject()->GetComponentInChildren<PortableItemUnloadedZone>();
  ASSERT_TRUE(pad && zone);
  auto* receiver = zone->GetGameObject()->GetComponent<PaintReceiver>();
  ASSERT_NE(receiver, nullptr);
  int poured = 0;  // the station may already use some of the paint meanwhile
  receiver->OnReceiveItem.Add([&](PortableItem*) { ++poured; });

  // Walk onto the pad and stand: one item per load period up to the capacity.
  const glm::vec3 start = At();
  ASSERT_TRUE(WalkTo(pad->GetTransform().Position()));
  EXPECT_GT(glm::length(At() - start), 5.0f);
  EXPECT_EQ(mover->Speed(), 0.0f);  // released: stops at once
  const int capacity = static_cast<int>(loader->_loadMaxCount);
  ASSERT_GE(capacity, 2);
  std::vector<double> loads;
  int last = loader->Count();
  const double stoodAt = world->TimeSinceStart();
  while (world->TimeSinceStart() < stoodAt + capacity + 2.0) {
    world->Step(kFrame);
    if (loader->Count() > last) loads.push_back(world->TimeSinceStart());
    last = loader->Count();
  }
  EXPECT_EQ(loader->Count(), capacity);
  for (std::size_t i = 1; i < loads.size(); ++i) EXPECT_NEAR(loads[i] - loads[i - 1], 1.0, 2 * kFrame);
  auto summary = Content::PlayerSummary();
  ASSERT_EQ(summary["carried"].size(), static_cast<std::size_t>(capacity));
  for (auto& kind : summary["carried"]) EXPECT_EQ(kind, "PaintBicycle");

  // Across the walkway into the bunker's drop zone: the cans fly in one by one.
  ASSERT_TRUE(WalkTo(zone->GetTransform().Position()));
  Step(capacity + 2.0);
  EXPECT_EQ(loader->Count(), 0);
  EXPECT_EQ(poured, capacity);
  EXPECT_NEAR(loader->LoadPoint()->LocalPosition().y, 0.0f, 1e-4f);  // the stack is empty again
  EXPECT_TRUE(Content::PlayerSummary()["carried"].empty());
}
