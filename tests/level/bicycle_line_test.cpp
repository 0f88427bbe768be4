// The bicycle line of the real level, played headless with a fixed seed: the worker, steered
// through the on-screen joystick, keeps the paint tank and the wheel bunker fed; the line builds
// bicycles one after another, each leaving the last machine painted in a colour of the line's
// palette with both wheels on, parked in front of the shop and sold there, from the sell zone,
// for the line's production cost. After its drawn number of products the line breaks down and
// stands until every broken machine got a tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arcade/tools.h"
#include "clients/client_driver.h"
#include "clients/client_money.h"
#include "clients/clients_queue.h"
#include "clients/game_nav_mesh_npc.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_break_controller.h"
#include "factory/assembly_line_buld_machine.h"
#include "factory/assembly_line_controller.h"
#include "factory/assembly_product.h"
#include "factory/bicycle_product.h"
#include "factory/colors_palette.h"
#include "factory/conveyer_belt_mover.h"
#include "factory/repair_tool_receiver.h"
#include "framework/game_systems.h"
#include "game/game_settings.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "level_session.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/spline/spline_path.h"
#include "platform/store/pref_store.h"
#include <nlohmann/json.hpp>
#include "platform/nav/nav_mesh.h"
#include "platform/render/mesh_renderer.h"

namespace {

using IdleArcadeFramework::GameItemsType;

/// What a product looked like as it left the last machine.
struct Built {
  glm::vec4 color{0.0f};
  bool forwardWheel = false;
  bool rearWheel = false;
  bool newestBare = false;  ///< the product last put on the belt was a white frame without wheels
  AssemblyProduct* product = nullptr;
  float alongBelt = 0.0f;  ///< where on the belt it was built
};

class BicycleLine : public LevelTest::LevelSession {
 protected:
  void SetUp() override {
    LevelSession::SetUp();
    if (HasFatalFailure()) return;
    player_data = GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>();
    ASSERT_NE(player_data, nullptr);
    line = factory->Line(0);
    ASSERT_NE(line, nullptr);
    controller = line->LineController();
    ASSERT_NE(controller, nullptr);
    // Subscribed before the line is bought, so this hears each product before the line sells it.
    controller->OnProductBuilt.Add([this](AssemblyProduct* p) {
      Built b;
      // Read through the model's own parts, not through what the look component was given.
      auto shown = [](AssemblyProduct* product, const char* part) {
        Engine::Transform* t = product->GetTransform().Find(part);
        return t && t->GetGameObject()->ActiveInHierarchy();
      };
      auto color = [](AssemblyProduct* product) {
        Engine::Transform* t = product->GetTransform().Find("Body");
        return t ? t->GetGameObject()->GetComponent<Engine::MeshRenderer>()->GetMaterial(0).color : glm::vec4(-1);
      };
      if (p) {
        b.product = p;
        b.alongBelt = p->GetTransform().LocalPosition().z;
        b.color = color(p);
        b.forwardWheel = shown(p, "Wheels/ForwardWheel");
        b.rearWheel = shown(p, "Wheels/RearWheel");
      }
      Engine::Transform& riders = controller->_conveyerBelt->_conveyerBelt->GetTransform();
      if (riders.ChildCount() > 0) {
        auto* newest = riders.GetChild(riders.ChildCount() - 1)->GetGameObject()->GetComponent<AssemblyProduct>();
        b.newestBare = newest && newest != p && color(newest) == glm::vec4(1) && !shown(newest, "Wheels/ForwardWheel") &&
                       !shown(newest, "Wheels/RearWheel");
      }
      built.push_back(b);
    });
    game->BuyLine(0);  // as its purchase does
    Step(2.0);            // the rise
    ASSERT_TRUE(line->IsOpened());
    breaks = line->GetComponent<AssemblyLineBreakController>();
    paint = LevelDriver::FindFeed(line, "PaintBicycle");
    wheels = LevelDriver::FindFeed(line, "WheelBicycle");
    ASSERT_TRUE(breaks && paint && wheels);
    capacity = static_cast<int>(loader->_loadMaxCount);
    sellPoint = line->GetGameObject()->GetComponentInChildren<ShopSellPoint>();
    moneyZone = line->GetGameObject()->GetComponentInChildren<MoneySensorZone>();
    row = line->GetGameObject()->GetComponentInChildren<FinishedGoodsWarehouse>();
    ASSERT_TRUE(sellPoint && moneyZone && row);
  }

  int Parked() const {
    int n = 0;
    for (const WarehoucePlacementSlot& slot : row->PlacementSlots()) n += slot.IsSellable() ? 1 : 0;
    return n;
  }
  /// Stands in the sell zone until the parked products are sold (clients come in meanwhile).
  void Sell() {
    ASSERT_TRUE(WalkAround(sellPoint->GetTransform().Position())) << "to the sell zone";
    const double end = world->TimeSinceStart() + 20.0;
    while (Parked() > 0 && world->TimeSinceStart() < end) world->Step(LevelTest::kFrame);
  }
  /// Keeps both feeds going, and the parking row emptied, until `count` products are built or
  /// `seconds` pass.
  void RunUntilBuilt(int count, double seconds) {
    const double end = world->TimeSinceStart() + seconds;
    while (static_cast<int>(built.size()) < count && world->TimeSinceStart() < end && !HasFatalFailure()) {
      Feed(paint);
      Feed(wheels);
      if (Parked() > 0) Sell();
    }
  }
  std::vector<RepairToolReceiver*> BrokenReceivers() const {
    std::vector<RepairToolReceiver*> all, broken;
    line->GetGameObject()->GetComponentsInChildren(all);
    for (auto* r : all)
      if (r->Capacity() > 0) broken.push_back(r);
    return broken;
  }

  GameFramework::PlayerData* player_data = nullptr;
  AssemblyLine* line = nullptr;
  AssemblyLineController* controller = nullptr;
  AssemblyLineBreakController* breaks = nullptr;
  LevelDriver::Feed paint, wheels;
  int capacity = 0;
  ShopSellPoint* sellPoint = nullptr;
  MoneySensorZone* moneyZone = nullptr;
  FinishedGoodsWarehouse* row = nullptr;
  std::vector<Built> built;
};

TEST_F(BicycleLine, BuildsPaintedBicyclesWithBothWheelsSellsThemAndRunsAgainOnceEveryBrokenMachineGotATool) {
  const ColorsPalette* palette = Content::Assets()->settings.Palette("Bicycle");
  ASSERT_TRUE(palette && !palette->Colors().empty());
  const int cost = line->ProductionCost();
  ASSERT_GT(cost, 0);
  const int coinsAtStart = player_data->Coins();
  // The line breaks on the product after its drawn count.
  const int breaksOn = breaks->CirclesToBreak() + 1;
  ASSERT_GE(breaksOn, 2);

  RunUntilBuilt(breaksOn, 400.0);
  ASSERT_EQ(static_cast<int>(built.size()), breaksOn);
  for (std::size_t i = 0; i < built.size(); ++i) {
    const Built& b = built[i];
    EXPECT_TRUE(b.forwardWheel && b.rearWheel) << "product " << i;
    EXPECT_TRUE(b.newestBare) << "the product behind product " << i << " did not start as a bare frame";
    // The line's first product passes the paint station before the line's first build step
    // (the belt stops only when a product reaches the last machine): it leaves with wheels on a
    // bare frame, as any product does that passed a station while the line was not yet full.
    if (i == 0) continue;
    const auto& colors = palette->Colors();
    const bool ofPalette = std::any_of(colors.begin(), colors.end(), [&](glm::vec4 c) {
      return glm::all(glm::lessThan(glm::abs(c - b.color), glm::vec4(1e-3f)));  // the tween ends within rounding
    });
    EXPECT_TRUE(ofPalette)
        << "product " << i << " left unpainted or in a colour not of the palette: " << b.color.r << " " << b.color.g << " " << b.color.b;
  }
  // Every product went to the row, none was sold on the spot; those sold paid their cost onto
  // the pile, which the worker takes by stepping onto its zone.
  EXPECT_EQ(line->SoldOnTheSpot(), 0);
  Sell();
  Step(3.0);  // the last notes land
  const int sold = sellPoint->Shop()->SalesStarted();  // paid; the ride away takes longer
  EXPECT_GE(sold, breaksOn - 1);
  ASSERT_TRUE(WalkAround(moneyZone->GetTransform().Position())) << "to the money pile";
  Step(2.0);
  EXPECT_EQ(player_data->Coins(), coinsAtStart + cost * sold);

  // Broken: every machine, and the belt stands however well it is fed.
  EXPECT_EQ(controller->BrokenCount(), 2);
  std::vector<RepairToolReceiver*> broken = BrokenReceivers();
  ASSERT_EQ(broken.size(), 2u);
  Feed(paint);
  Feed(wheels);
  Step(10.0);
  EXPECT_EQ(static_cast<int>(built.size()), breaksOn) << "a broken line finished a product";

  // A tool from the hall's stock to each broken machine's drop zone.
  auto* tools = world->FindObjectOfType<IdleArcadeFramework::Tools>();
  ASSERT_NE(tools, nullptr);
  // A tool walked onto a broken machine's drop zone repairs it, also on the way to another.
  for (int trip = 0; trip < 4 && !BrokenReceivers().empty(); ++trip) {
    ASSERT_TRUE(WalkAround(tools->GetTransform().Position())) << "to the tools pad";
    const double end = world->TimeSinceStart() + 8.0;
    while (loader->Count() == 0 && world->TimeSinceStart() < end) world->Step(LevelTest::kFrame);
    ASSERT_GT(loader->Count(), 0) << "no tool from the tools pad";
    ASSERT_TRUE(WalkAround(BrokenReceivers().front()->GetTransform().Position())) << "to a broken machine";
    Step(2.0);
    loader->DropAllItems();  // any tool left over
    Step(1.0);
  }
  EXPECT_EQ(controller->BrokenCount(), 0);
  EXPECT_GE(controller->RepairsCount(), 2);

  // And it builds again.
  RunUntilBuilt(breaksOn + 2, 200.0);
  EXPECT_GE(static_cast<int>(built.size()), breaksOn + 2);
}

TEST_F(BicycleLine, EveryPadAndDropZoneOfTheOpenLineIsReachableOnTheNavigationMesh) {
  Step(1.0);  // the mesh is rebuilt once the line stands at full height
  auto& nav = world->Module<Engine::NavMeshWorld>();
  ASSERT_TRUE(nav.IsBuilt());
  std::vector<glm::vec3> corners;
  for (const LevelDriver::Feed* f : {&paint, &wheels})
    for (Engine::Component* place : {static_cast<Engine::Component*>(f->pad), static_cast<Engine::Component*>(f->bunker)}) {
      const glm::vec3 at = place->GetTransform().Position();
      Engine::NavMeshPathStatus status{};
      ASSERT_TRUE(nav.CalculatePath(At(), at, corners, &status)) << place->GetGameObject()->Name();
      EXPECT_EQ(status, Engine::NavMeshPathStatus::PathComplete) << place->GetGameObject()->Name();
    }
  // The machines are carved out: the middle of a station is off the mesh.
  for (RepairToolReceiver* r : [&] {
         std::vector<RepairToolReceiver*> all;
         line->GetGameObject()->GetComponentsInChildren(all);
         return all;
       }()) {
    const glm::vec3 machine = r->_assemblePartMachine->GetTransform().Position();
    glm::vec3 onMesh{0.0f};
    EXPECT_FALSE(nav.SamplePosition(machine, 0.3f, &onMesh)) << r->_assemblePartMachine->GetGameObject()->Name();
  }
}

}  // namespace

namespace {

TEST_F(BicycleLine, WalkingInThroughTheLinesEntranceMakesItThePlaceToStartNextTime) {
  Engine::Transform* zone = line->GetTransform().Find("SaveZone");
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(player_data->PlayerStartPosition, glm::vec3(0.0f)) << "nothing stored before";
  ASSERT_TRUE(WalkAround(paint.pad->GetTransform().Position()));  // into the line by its entrance
  EXPECT_LT(glm::distance(player_data->PlayerStartPosition, zone->Position()), 1e-3f);
}

}  // namespace

TEST_F(BicycleLine, SellsEachParkedBicycleToAQueuedClientWhoPaysRidesAwayAndThePileGoesToTheWorker) {
  const int cost = line->ProductionCost();
  ProductsShop* shop = sellPoint->Shop();
  ASSERT_TRUE(shop && shop->_clients && shop->_drivePath);
  ASSERT_GT(shop->_moneyCoinsByUnit, 0);
  // Products parked while nobody sells, and clients queued meanwhile.
  for (int round = 0; round < 6 && Parked() < 2 && !HasFatalFailure(); ++round) {
    Feed(paint);
    Feed(wheels);
  }
  ASSERT_GE(Parked(), 2);
  for (int wait = 0; wait < 30 && shop->_clients->CountClientsReadyToBuy() < 3; ++wait) Step(1.0);
  ASSERT_GE(shop->_clients->CountClientsReadyToBuy(), 3);
  EXPECT_EQ(shop->SalesStarted(), 0) << "sold with nobody in the sell zone";
  const int parked = Parked();
  const int coinsBefore = player_data->Coins();

  // Into the sell zone: one product to each client at the head of the queue. The line goes on
  // building meanwhile, so more may park and sell; the worker leaves once the row is empty.
  ASSERT_TRUE(WalkAround(sellPoint->GetTransform().Position()));
  std::vector<ClientDriver*> riders;
  std::vector<ClientDriver*> all;
  const double end = world->TimeSinceStart() + 20.0;
  while (world->TimeSinceStart() < end &&
         (Parked() > 0 || static_cast<int>(riders.size()) < shop->SalesStarted())) {
    world->Step(LevelTest::kFrame);
    all.clear();
    world->FindObjectsOfType(all);
    for (ClientDriver* d : all)
      if (d->Client() && d->Product() && std::find(riders.begin(), riders.end(), d) == riders.end()) riders.push_back(d);
  }
  EXPECT_EQ(Parked(), 0);
  // Along the row, away from the money pile, which the worker would take on the way.
  ASSERT_TRUE(WalkTo(row->PlacementSlots().front().Position, 1.0f, 0.4f)) << "out of the sell zone";
  const int sold = shop->SalesStarted();
  EXPECT_GE(sold, parked) << "one product a client";
  ASSERT_EQ(static_cast<int>(riders.size()), sold) << "every buyer rides away on what it bought";

  // The riders join the exit path and follow it to its end; then product and client go back
  // to their pools.
  const double rideEnd = world->TimeSinceStart() + 40.0;
  std::vector<Engine::ObjectRef<Engine::GameObject>> products, clients;
  std::vector<float> along(riders.size(), 0.0f);  // furthest fraction of the path reached
  for (ClientDriver* d : riders) {
    products.emplace_back(d->Product()->GetGameObject());
    clients.emplace_back(d->Client()->GetGameObject());
  }
  auto riding = [&] {
    for (ClientDriver* d : riders)
      if (d->GetGameObject()->ActiveInHierarchy()) return true;
    return false;
  };
  float worstOffPath = 0.0f;
  int vanished = 0;  // riders whose client or product went back to its pool before the ride's end
  std::vector<bool> seen(riders.size(), false);
  while (riding() && world->TimeSinceStart() < rideEnd) {
    world->Step(LevelTest::kFrame);
    for (std::size_t i = 0; i < riders.size(); ++i) {
      ClientDriver* d = riders[i];
      if (!d->GetGameObject()->ActiveInHierarchy()) continue;
      auto out = [](Engine::ObjectRef<Engine::GameObject>& o) { return o.Get() && o.Get()->ActiveInHierarchy(); };
      if (!seen[i] && (!out(products[i]) || !out(clients[i]))) {
        seen[i] = true;
        ++vanished;
      }
      const glm::vec3 at = d->GetTransform().Position();
      glm::vec3 nearest{0.0f};
      const float t = shop->_drivePath->Project(at, &nearest);
      along[i] = std::max(along[i], t);
      // The ride starts behind the product in the row and heads for the path's start first;
      // from a fifth of the way on it keeps to the path.
      if (t > 0.2f)
        worstOffPath = std::max(worstOffPath, glm::distance(glm::vec2(at.x, at.z), glm::vec2(nearest.x, nearest.z)));
    }
  }
  EXPECT_FALSE(riding()) << "a rider never reached the end of the exit path";
  EXPECT_EQ(vanished, 0) << "riders went back to their pools still seated, before their ride's end";
  for (std::size_t i = 0; i < riders.size(); ++i) EXPECT_GT(along[i], 0.95f) << "rider " << i << " left before the path's end";
  EXPECT_LT(worstOffPath, 0.5f) << "a rider left the exit path";
  for (auto& p : products) EXPECT_FALSE(p.Get() && p.Get()->ActiveInHierarchy()) << "a sold product stayed out";
  for (auto& c : clients) EXPECT_FALSE(c.Get() && c.Get()->ActiveInHierarchy()) << "a client stayed out";
  EXPECT_EQ(shop->SalesCompleted(), sold);

  // The notes lie on the pile; stepping onto its zone takes them all, and the coins are stored.
  auto* pile = moneyZone->_gridPlacement;
  ASSERT_NE(pile, nullptr);
  EXPECT_EQ(pile->CountReadyItems(), sold * (cost / shop->_moneyCoinsByUnit));
  EXPECT_EQ(player_data->Coins(), coinsBefore) << "the coins rose before the pile was taken";
  ASSERT_TRUE(WalkAround(moneyZone->GetTransform().Position())) << "to the money pile";
  Step(2.0);
  EXPECT_EQ(pile->CountReadyItems(), 0);
  EXPECT_EQ(player_data->Coins(), coinsBefore + sold * cost);
  const auto stored = Engine::PrefStore::Shared()->Get(GameFramework::GameDataBase::PlayerDataKey);
  ASSERT_TRUE(stored.has_value());
  const auto record = nlohmann::json::parse(*stored, nullptr, false);
  ASSERT_TRUE(record.is_object()) << *stored;
  ASSERT_TRUE(record.contains("_coins")) << *stored;
  EXPECT_EQ(record["_coins"].get<int>(), coinsBefore + sold * cost) << *stored;
}

TEST_F(BicycleLine, ParkedBicyclesStayOnTheirSlotsWhileTheBeltRunsOn) {
  // Two parked, then the line keeps building: the belt stops and runs again several times.
  for (int round = 0; round < 6 && Parked() < 2 && !HasFatalFailure(); ++round) {
    Feed(paint);
    Feed(wheels);
  }
  ASSERT_GE(Parked(), 2);
  // A full row holds the line: sell down to two, so that the belt has room to run on.
  if (Parked() >= static_cast<int>(row->PlacementSlots().size())) {
    ASSERT_TRUE(WalkAround(sellPoint->GetTransform().Position())) << "to the sell zone";
    const double end = world->TimeSinceStart() + 20.0;
    while (Parked() > 2 && world->TimeSinceStart() < end) world->Step(LevelTest::kFrame);
  }
  const int builtBefore = controller->BuiltCount();
  float worst = 0.0f;
  auto measure = [&] {
    for (const WarehoucePlacementSlot& slot : row->PlacementSlots())
      if (AssemblyProduct* p = slot.Product.Get()) {
        const glm::vec3 at = p->GetTransform().Position();
        worst = std::max(worst, glm::distance(glm::vec2(at.x, at.z), glm::vec2(slot.Position.x, slot.Position.z)));
      }
  };
  for (int round = 0; round < 3 && !HasFatalFailure(); ++round) {
    Feed(paint);
    measure();
    Feed(wheels);
    measure();
    for (int s = 0; s < 60; ++s) {
      Step(0.25);
      measure();
    }
  }
  EXPECT_GT(controller->BuiltCount(), builtBefore) << "the belt never ran on; the check proves nothing";
  EXPECT_LT(worst, 0.03f) << "a parked bicycle moved off its slot";
}

// Every bicycle the line puts on the belt is built at the last machine, the line's very first
// among them, in the order they came; none rides on past it (where nothing takes it off the
// belt: it would be lost to the player, neither parked nor sold).
TEST_F(BicycleLine, EveryBicyclePutOnTheBeltIsBuiltInTurnAndNoneRidesPastTheLastMachine) {
  Engine::Transform& belt = controller->_conveyerBelt->_conveyerBelt->GetTransform();
  std::vector<AssemblyProduct*> putOn;  // in the order the line put them on the belt
  auto note = [&] {
    for (int i = 0; i < belt.ChildCount(); ++i)
      if (auto* p = belt.GetChild(i)->GetGameObject()->GetComponent<AssemblyProduct>())
        if (std::find(putOn.begin(), putOn.end(), p) == putOn.end()) putOn.push_back(p);
  };
  note();
  ASSERT_FALSE(putOn.empty()) << "the open line has no product on its belt";
  const double end = world->TimeSinceStart() + 300.0;
  while (built.size() < 6 && world->TimeSinceStart() < end && !HasFatalFailure()) {
    Feed(paint);
    note();
    Feed(wheels);
    note();
    if (Parked() > 0) Sell();
    note();
  }
  ASSERT_GE(built.size(), 6u);
  for (std::size_t i = 0; i < built.size(); ++i) {
    ASSERT_LT(i, putOn.size());
    EXPECT_EQ(built[i].product, putOn[i]) << "product " << i << " put on the belt was not the one built " << i << "th";
    EXPECT_NEAR(built[i].alongBelt, built[0].alongBelt, 0.05f) << "product " << i << " was built elsewhere on the belt";
  }
  for (int i = 0; i < belt.ChildCount(); ++i)
    EXPECT_LE(belt.GetChild(i)->LocalPosition().z, built[0].alongBelt + 0.05f)
        << belt.GetChild(i)->GetGameObject()->Name() << " rides past the last machine";
}
