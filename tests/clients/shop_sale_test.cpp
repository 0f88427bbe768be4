/*
 * Plays product sales on a small rig, from a worker entering the sell zone to the product, client
 * and driver being back in their pools. The rig parks products and queues clients by direct calls,
 * and Enter starts the selling; tests then step the world and read the shop's counters, the slots,
 * the money grid and the pools' idle counts. Later tests follow the money further, into the
 * player's coins and an in-memory store, and check boarding, the coin effect and the note's wobble
 * by themselves. The tests using the rig build their own, which resets the shared game systems
 * first.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "clients/client_driver.h"
#include "clients/client_money.h"
#include "clients/clients_queue.h"
#include "clients/cliets_shop_payment.h"
#include "clients/npc_spline_mover.h"
#include "clients/player_shop_sell_action.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "clients_test_support.h"
#include "framework/game_events.h"
#include "persistence/game_data_base.h"
#include "persistence/save_restore.h"
#include "platform/ui/world_label.h"

using namespace ClientsTest;
using IdleArcadeFramework::CollectableItem;

namespace {
// The value is captured by copy because the pool runs this factory after the function has
// returned. With notes of 100, a price of 500 becomes five notes.
Engine::Prefab MoneyPrefab(int value) {
  return {"Money", [value](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Money", parent);
            auto* m = go->AddComponent<ClientMoney>();
            m->_value = value;
            m->_view = Engine::GameObject::Create("Note", &go->GetTransform());
            return go;
          }};
}

enum class Kind { Bicycle, Motorcycle, Car };

// Each kind differs in its driver component and in its seats; the spline mover and the product
// seat are common to the three. The concrete type is held as a ClientDriver, so pools and tests
// can treat the kinds alike.
Engine::Prefab DriverPrefab(Kind kind) {
  return {"Driver", [kind](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Driver", parent);
            ClientDriver* d = nullptr;
            switch (kind) {
              case Kind::Bicycle: d = go->AddComponent<BicycleClientDriver>(); break;
              case Kind::Motorcycle: d = go->AddComponent<MotorcycleClientDriver>(); break;
              case Kind::Car: d = go->AddComponent<VehicleDriver>(); break;
            }
            go->AddComponent<NPCSplineMover>();
            d->_productAnchor = Engine::GameObject::Create("ProductSeat", &go->GetTransform());
            // A car gets no client seat: its client is hidden for the ride instead of being
            // seated, as the boarding test checks.
            if (kind != Kind::Car) {
              d->_clientAnchor = Engine::GameObject::Create("ClientSeat", &go->GetTransform());
              d->_clientAnchor->GetTransform().SetLocalPosition({0, 0.8f, 0});
            }
            return go;
          }};
}

/// A line's shop on a floor: a row of 3 slots along +x at z = 0, the queue beside it, an exit
/// path, a money pile of `pileSize` places.
struct ShopRig {
  // Order matters here: the game systems are reset, then created, and the event hub is registered
  // before the row, shop and sell point exist, so these can find it. Defaults give a price of 500
  // and a pile of 12, enough for two full payments of five notes.
  explicit ShopRig(Kind kind = Kind::Bicycle, int price = 500, int pileSize = 12, Engine::Prefab client = ClientPrefab()) {
    GameFramework::GameSystems::ResetForTests();
    BuildFloor();
    Build b(world);
    Engine::GameObject::Create("Systems")->AddComponent<GameFramework::GameSystems>();
    GameFramework::GameSystems::Services()->Register<GameFramework::Events>(&events);
    warehouse = MakeWarehouse(3, {-3, 0, 0}, 9.0f);
    auto* productsHolder = Engine::GameObject::Create("Products");
    products = GameFramework::SimplePool<AssemblyProduct>(FactoryTest::BareProductPrefab(), 3, &productsHolder->GetTransform());
    products.Initialize();
    clientsHolder = Engine::GameObject::Create("Clients");
    clients = GameFramework::SimplePool<GameNavMeshNPC>(std::move(client), 3, &clientsHolder->GetTransform());
    clients.Initialize();
    auto* go = Engine::GameObject::Create("Shop");
    go->GetTransform().SetPosition({0, 0, -6});
    queue = go->AddComponent<ClientsQueue>();
    queue->_spline = StraightPath({-4, 0, -8}, 6);
    queue->_maxCountClients = 3;
    grid = go->AddComponent<IdleArcadeFramework::GridPlacementCollectableItems>();
    // The grid is a single line, one place high and deep, so its number of places equals pileSize.
    grid->_size = {static_cast<float>(pileSize), 1, 1};
    grid->_step = {0.3f, 0.2f, 0.3f};
    payment = go->AddComponent<ClietsShopPayment>();
    // Twelve notes of 100 are pooled whatever the pile's size, so tests can work out how many are
    // in use as 12 minus the idle count.
    payment->_pool = GameFramework::SimplePool<CollectableItem>(MoneyPrefab(100), 12, &go->GetTransform());
    payment->_moneyFlyUpDuration = 0.3f;
    shop = go->AddComponent<ProductsShop>();
    shop->_clients = queue;
    shop->_goodsWarehouse = warehouse;
    shop->_drivePath = StraightPath({8, 0, -4}, 6);
    shop->_clientDriver = DriverPrefab(kind);
    shop->_price = price;
    sellPoint = Engine::GameObject::Create("SellPoint")->AddComponent<ShopSellPoint>();
    sellPoint->_shop = shop;
    sellPoint->_sensorView = Engine::GameObject::Create("Marker", &sellPoint->GetTransform());
    worker = Engine::GameObject::Create("Worker")->AddComponent<PlayerShopSellAction>();
  }
  /// A product parked in the next free slot, facing +x.
  AssemblyProduct* Park() {
    // The pool holds three products and the row three slots, so a test can have at most three
    // parked. The product is moved to its slot before it is registered, because registering with a
    // null path does not drive it there.
    AssemblyProduct* p = products.TakeObject();
    WarehoucePlacementSlot* slot = warehouse->GetEmptyPlacementSlot();
    // A quarter turn about y takes the local +z axis to +x, which puts "behind the product" on the
    // side of smaller x.
    p->GetTransform().SetPositionAndRotation(slot->Position, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    warehouse->AddNewItem(slot, p, nullptr);
    return p;
  }
  // Places the client near the queue's path before adding it, then updates the queue at once so
  // that it counts without waiting for a frame. There are three clients in the pool and three
  // places in the queue, so callers must not have more than three out together.
  GameNavMeshNPC* Queue() {
    GameNavMeshNPC* c = clients.TakeObject();
    c->GetTransform().SetPosition({-4, 0, -9});
    c->Initialize({}, 0);
    queue->AddNewClient(c);
    queue->UpdateQueue();
    return c;
  }
  // Calls the worker's zone handlers directly, so these tests need no colliders and a zone change
  // takes effect at an exact moment.
  void Enter() { worker->ShopSellZoneEnter(sellPoint); }
  void Exit() { worker->ShopSellZoneExit(sellPoint); }

  // Members are destroyed in reverse order, so the event hub, declared before the world, outlives
  // it and the objects in it that may still refer to it.
  GameFramework::Events events;
  Engine::World world;
  FinishedGoodsWarehouse* warehouse;
  GameFramework::SimplePool<AssemblyProduct> products;
  Engine::GameObject* clientsHolder;
  GameFramework::SimplePool<GameNavMeshNPC> clients;
  ClientsQueue* queue;
  IdleArcadeFramework::GridPlacementCollectableItems* grid;
  ClietsShopPayment* payment;
  ProductsShop* shop;
  ShopSellPoint* sellPoint;
  PlayerShopSellAction* worker;
};
}  // namespace

// Follows one sale through its order of effects. The order list mixes entries pushed by the row's
// own event with entries the test pushes once it has seen a stage, so the final comparison proves
// that payment comes before the slot is freed and the ride ends last.
TEST(ProductsShop, SaleRunsPayFreeTheSlotRideAndBackToThePools) {
  ShopRig r;
  AssemblyProduct* product = r.Park();
  std::vector<std::string> order;
  // Subscribed after Park, so the change made by parking is not recorded. The expected list has
  // one "slot freed", so reserving the slot must not raise this event either.
  r.warehouse->_onParkSlotsChange.Add([&](int) { order.push_back("slot freed"); });
  GameNavMeshNPC* client = r.Queue();
  Seconds(r.world, 1);
  EXPECT_EQ(r.grid->CountReadyItems(), 0);
  r.Enter();
  EXPECT_EQ(r.shop->SalesStarted(), 1);  // served at once
  WarehoucePlacementSlot& slot = r.warehouse->PlacementSlots()[0];
  EXPECT_TRUE(slot.IsReservedByClient);
  EXPECT_EQ(r.grid->CountReadyItems(), 1);  // pays when called, before reaching the product
  // The price of 500 makes five notes: one was put down in the call itself, and the other four
  // must follow within this quarter of a second.
  Seconds(r.world, 0.25);
  EXPECT_EQ(r.grid->CountReadyItems(), 5);
  order.push_back("paid");
  // The product stays in its slot until the client stands 3 to 4 m behind it.
  ASSERT_TRUE(Until(r.world, [&] { return !slot.Product; }, 10));
  const glm::vec3 behind = client->GetTransform().Position();
  EXPECT_GT(product->GetTransform().Position().x - behind.x, 2.5f);
  EXPECT_LT(product->GetTransform().Position().x - behind.x, 4.5f);
  EXPECT_EQ(r.warehouse->FreeCountPlaces(), 3);
  EXPECT_FALSE(client->Agent()->Enabled());
  // One of the three drivers is out on the ride while the client's agent is off, so navigation
  // does not pull against the vehicle carrying it.
  EXPECT_EQ(r.shop->Drivers().IdleCount(), 2u);
  ASSERT_TRUE(Until(r.world, [&] { return r.shop->SalesCompleted() == 1; }, 20));
  order.push_back("ride over");
  EXPECT_EQ(order, (std::vector<std::string>{"paid", "slot freed", "ride over"}));
  EXPECT_EQ(r.products.IdleCount(), 3u);
  EXPECT_EQ(r.clients.IdleCount(), 3u);
  EXPECT_EQ(r.shop->Drivers().IdleCount(), 3u);
  EXPECT_FALSE(product->GetGameObject()->ActiveSelf());
  EXPECT_EQ(product->GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_FALSE(r.clients.TakeObject()->GetComponent<Engine::Animator>()->GetBool("RideBicycle"));
}

/// A client made without its navigation walker or without its agent: it can never walk to a product.
Engine::Prefab LameClientPrefab(bool walker, bool agent) {
  // Both flags are captured by copy. GameNavMeshNPC is added in every variant, since the clients'
  // pool is typed on it and needs it even on a client that cannot walk.
  return {"LameClient", [walker, agent](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("LameClient", parent);
            if (agent) go->AddComponent<Engine::NavMeshAgent>();
            if (walker) go->AddComponent<ActorNavmeshMovement>();
            go->AddComponent<GameNavMeshNPC>();
            return go;
          }};
}

TEST(ProductsShop, AClientThatCannotWalkIsNotServedAndPlayGoesOn) {
  struct Case {
    const char* name;
    bool walker, agent;
  };
  const Case cases[] = {{"without a walker", false, true}, {"without an agent", true, false}, {"with neither", false, false}};
  // Each case builds its rig inside the child process, so nothing carries over between cases. If
  // the sale spins, the alarm ends the child by a signal, which is not an exit with code 0, and
  // the case fails. The child leaves through _Exit, which skips destructors, and prints the
  // counters first when any of them is wrong.
  for (const Case& c : cases) {
    // Run apart: a sale that spins for ever inside one frame would hang the test rather than fail it.
    EXPECT_EXIT(
        {
          alarm(10);
          ShopRig r(Kind::Bicycle, 500, 12, LameClientPrefab(c.walker, c.agent));
          r.Park();
          r.Queue();
          r.Enter();
          Seconds(r.world, 2);
          const bool quiet = r.shop->SalesStarted() == 0 && r.grid->CountReadyItems() == 0 &&
                             r.warehouse->IsHaveProduct() && r.clients.IdleCount() == 3u &&
                             r.queue->CountClientsReadyToBuy() == 0;
          if (!quiet)
            std::fprintf(stderr, "sales %d, notes %d, for sale %d, idle clients %zu, queued %d\n", r.shop->SalesStarted(),
                         r.grid->CountReadyItems(), r.warehouse->IsHaveProduct() ? 1 : 0, r.clients.IdleCount(),
                         r.queue->CountClientsReadyToBuy());
          std::fflush(stderr);
          std::_Exit(quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name << ": the sale should send the client back and keep the product for sale";
  }
}

// Covers a client leaving the queue by way of its pool, in two halves: the queue must forget it,
// and must hold it once when the same object is queued again. A stale entry would show up as an
// extra sale or an extra payment.
TEST(ProductsShop, AQueuedClientSentBackToItsPoolIsNotServed) {
  ShopRig r;
  GameNavMeshNPC* gone = r.Queue();
  GameNavMeshNPC* next = r.Queue();
  Seconds(r.world, 0.5);
  gone->BackToPool();  // taken away while queued (a collector, a reset)
  EXPECT_EQ(r.queue->CountClientsReadyToBuy(), 1);
  r.Park();
  r.Enter();
  ASSERT_TRUE(Until(r.world, [&] { return r.shop->SalesCompleted() == 1; }, 20));
  Seconds(r.world, 1);
  // One product, one sale, one payment: the client left in the queue bought it.
  EXPECT_EQ(r.shop->SalesStarted(), 1);
  EXPECT_EQ(r.grid->CountReadyItems(), 5);
  EXPECT_EQ(r.clients.IdleCount(), 3u) << "both clients back in the pool";
  (void)next;

  // A client back from the pool and queued again stands in the queue once, not twice.
  r.Exit();
  // Queued and sent back at once, this client becomes the one most recently returned, so the loop
  // below has to empty the pool down to it before it can be taken again.
  GameNavMeshNPC* again = r.Queue();
  again->BackToPool();
  std::vector<GameNavMeshNPC*> others;  // the pool hands out the copy idle longest: take the others first
  while (r.clients.IdleCount() > 1) others.push_back(r.clients.TakeObject());
  GameNavMeshNPC* back = r.Queue();
  ASSERT_EQ(back, again);
  for (GameNavMeshNPC* o : others) o->BackToPool();
  EXPECT_EQ(r.queue->CountClientsReadyToBuy(), 1);
  // Two products are on offer to a single client, so a doubled queue entry would sell both and
  // bring the total to 3 sales. The correct total is the earlier sale plus one, with 5 + 5 = 10
  // notes on a pile of 12.
  r.Park();
  r.Park();
  r.Enter();
  Seconds(r.world, 3);
  EXPECT_EQ(r.shop->SalesStarted(), 2) << "one client, one more sale";
  EXPECT_EQ(r.grid->CountReadyItems(), 10);
}

// Five frames are far too few for a client to ride off, so three started sales show that the next
// client is called without waiting for the one before. Reserved slots no longer count as having a
// product for sale, even with products still standing in them.
TEST(ProductsShop, ThreeQueuedClientsTakeThreeSlotsFromTheFarEnd) {
  ShopRig r;
  for (int i = 0; i < 3; ++i) r.Park();
  for (int i = 0; i < 3; ++i) r.Queue();
  r.Enter();
  Frames(r.world, 5);
  EXPECT_EQ(r.shop->SalesStarted(), 3);
  for (auto& s : r.warehouse->PlacementSlots()) EXPECT_TRUE(s.IsReservedByClient);
  EXPECT_FALSE(r.warehouse->IsHaveProduct());
}

// Slots 0 and 1 are filled and slot 2 is empty. The client reserves slot 1, the highest one with a
// product, and does so inside Enter, with no frame stepped.
TEST(ProductsShop, FirstClientGetsTheHighestSlot) {
  ShopRig r;
  r.Park();
  r.Park();
  r.Queue();
  r.Enter();
  EXPECT_FALSE(r.warehouse->PlacementSlots()[0].IsReservedByClient);
  EXPECT_TRUE(r.warehouse->PlacementSlots()[1].IsReservedByClient);
}

TEST(ProductsShop, EmptyRowWaitsAndLeavingTheZoneReservesNothing) {
  ShopRig r;
  r.Queue();
  r.Enter();
  Seconds(r.world, 0.5);
  EXPECT_EQ(r.shop->SalesStarted(), 0);
  // With the worker gone, a waiting client and a parked product together must not start a sale;
  // serving resumes on the next Enter.
  r.Exit();
  r.Park();
  Seconds(r.world, 0.5);
  EXPECT_EQ(r.shop->SalesStarted(), 0);
  EXPECT_FALSE(r.warehouse->PlacementSlots()[0].IsReservedByClient);
  r.Enter();  // a product registered while waiting: the head client is served at once
  Frames(r.world, 1);
  EXPECT_EQ(r.shop->SalesStarted(), 1);
}

// Being in the zone is a state and not a count of bodies: after two entries, one exit is enough to
// end selling, and a client queued afterwards stays unserved.
TEST(ProductsShop, EnteringTwiceThenLeavingOnceStopsServing) {
  ShopRig r;
  r.Park();
  r.Enter();
  r.Enter();  // a second body of the worker in the zone
  r.Exit();
  r.Queue();
  Seconds(r.world, 0.5);
  EXPECT_EQ(r.shop->SalesStarted(), 0);
  EXPECT_FALSE(r.shop->IsSelling());
}

TEST(ProductsShop, PriceOverUnitPutsThatManyItemsAndAFullPileKeepsTheRestOwed) {
  struct Case {
    int price, pile;
    int onPileAtOnce;  // after the payment's time
  };
  // Notes are worth 100 and the division drops the remainder, so 450 gives 4 notes and the last 50
  // yields none. With 3 places, a price of 500 puts down 3 notes and leaves 2 owed.
  const Case cases[] = {{500, 12, 5}, {450, 12, 4}, {500, 3, 3}};
  for (const Case& c : cases) {
    ShopRig r(Kind::Bicycle, c.price, c.pile);
    r.Park();
    r.Queue();
    r.Enter();
    Seconds(r.world, 0.5);
    // The second check counts from the pool's side: 12 notes minus the idle ones are in use. In
    // the case with 3 places that must be 3, so the 2 owed notes have not been taken from the pool
    // yet.
    EXPECT_EQ(r.grid->CountReadyItems(), c.onPileAtOnce) << c.price;
    // Nothing lies loose outside the pile: every item taken is on it.
    EXPECT_EQ(12 - static_cast<int>(r.payment->_pool.IdleCount()), c.onPileAtOnce) << c.price;
    // The worker takes the pile: the owed rest follows.
    for (int i = 0; i < r.grid->PlacesCount(); ++i)
      if (CollectableItem* item = r.grid->PlaceAt(i)->Item()) {
        // The place is cleared before the note goes back, so it is free for an owed note and does
        // not keep hold of one that the pool may hand out again.
        r.grid->PlaceAt(i)->SetItem(nullptr);
        item->ReturnToPool();
      }
    Seconds(r.world, 0.5);
    // For 500 on 3 places this is 5 - 3 = 2 more notes; in the other two cases nothing is owed and
    // the emptied pile must stay at 0.
    const int owed = c.price / 100 - c.onPileAtOnce;
    EXPECT_EQ(r.grid->CountReadyItems(), owed) << c.price;
  }
}

TEST(ShopSellPoint, EveryRowChangePostsTheFreeCountAndTheMarkerShowsWhileSomethingIsParked) {
  ShopRig r;
  std::vector<int> posted;
  r.events.Subscribe<GameFramework::GameEvents::ParkZoneProductsCount>(GameFramework::EventHandler{
      [&](const GameFramework::EventPtr& e) {
        auto* rec = GameFramework::As<GameFramework::GameEvents::ParkZoneProductsCount>(e);
        EXPECT_EQ(rec->SellPoint, r.sellPoint);
        posted.push_back(rec->FreePlaceCount);
      }});
  EXPECT_FALSE(r.sellPoint->_sensorView->ActiveSelf());
  r.Park();
  EXPECT_TRUE(r.sellPoint->_sensorView->ActiveSelf());
  r.Park();
  // Resetting a slot's product directly posts nothing; UpdateSlots then posts the result once.
  // With three slots the free counts run 2 and 1 for the two parks, then 3, with no 2 in between.
  r.warehouse->PlacementSlots()[0].Product.Reset();
  r.warehouse->PlacementSlots()[1].Product.Reset();
  r.warehouse->UpdateSlots();
  EXPECT_FALSE(r.sellPoint->_sensorView->ActiveSelf());
  EXPECT_EQ(posted, (std::vector<int>{2, 1, 3}));
}

// Boards each kind of vehicle without the queue or the shop's sale, so boarding time and animator
// flags can be checked alone. Client and driver start at the same point, 6 m before the path.
TEST(ClientDriver, EachVehicleBoardsItsWayAndDrivesAtThreeMetresPerSecond) {
  struct Case {
    Kind kind;
    bool jumps, bicycle, motorcycle, clientHidden;
  };
  const Case cases[] = {{Kind::Bicycle, true, true, false, false},
                        {Kind::Motorcycle, true, false, true, false},
                        {Kind::Car, false, false, false, true}};
  for (const Case& c : cases) {
    ShopRig r(c.kind);
    AssemblyProduct* product = r.Park();
    GameNavMeshNPC* client = r.clients.TakeObject();
    client->GetTransform().SetPosition({-6, 0, 0});
    ClientDriver* driver = r.shop->Drivers().TakeObject();
    driver->GetTransform().SetPositionAndRotation({-6, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    Engine::SplinePath* path = StraightPath({0, 0, 0}, 6);
    auto* animator = client->GetComponent<Engine::Animator>();
    driver->Initialize(product, client, path);
    // The task runs up to its first wait inside this call, so the jump flag and the client's
    // visibility can be checked before any frame is stepped.
    Engine::RoutineHandle ride = Engine::RunTask(driver->Move());
    EXPECT_EQ(animator->GetBool("Jumping"), c.jumps);
    EXPECT_EQ(client->GetGameObject()->ActiveSelf(), !c.clientHidden);
    if (c.kind == Kind::Motorcycle) {
      Seconds(r.world, 0.15);
      EXPECT_LT(product->GetTransform().LocalScale().x, 0.99f);
    }
    // Becoming a child of the seat marks the end of boarding. The time check that follows reads
    // the world's clock from its start, which works because the rig steps no frames itself; the
    // motorcycle's 0.15 s above is part of the same half second.
    ASSERT_TRUE(Until(r.world, [&] { return product->GetTransform().Parent() == &driver->_productAnchor->GetTransform(); }, 1));
    // Seated when both the 0.5 s slide and the 0.3 s jump are over: a product seated mid-slide
    // would be left where the seat was when the vehicle set off.
    EXPECT_NEAR(r.world.TimeSinceStart(), 0.5, 2 * kFrame);
    EXPECT_NEAR(glm::distance(product->GetTransform().Position(), driver->_productAnchor->GetTransform().Position()), 0.0f, 1e-3f);
    EXPECT_EQ(animator->GetBool("RideBicycle"), c.bicycle);
    EXPECT_EQ(animator->GetBool("DriveMotorcycle"), c.motorcycle);
    // 6 m to the path's start, then 6 m along it, at 3 m/s.
    const double boarded = r.world.TimeSinceStart();
    ASSERT_TRUE(Until(r.world, [&] { return !Engine::IsTaskRunning(ride); }, 10));
    EXPECT_NEAR(r.world.TimeSinceStart() - boarded, 4.0, 0.3);
    EXPECT_EQ(r.products.IdleCount(), 3u);
    EXPECT_EQ(r.clients.IdleCount(), 3u);
    EXPECT_EQ(r.shop->Drivers().IdleCount(), 3u);
  }
}

// This driver is instantiated directly and so has no pool to return to; the ObjectRef turns false
// once its object is destroyed. The null path leaves nothing to follow, yet the ride must still
// finish and send the client back to its own pool.
TEST(ClientDriver, DriverWithoutPoolIsDestroyedAfterTheRide) {
  ShopRig r(Kind::Car);
  AssemblyProduct* product = r.Park();
  GameNavMeshNPC* client = r.clients.TakeObject();
  Engine::GameObject* go = Engine::World::Current().Instantiate(DriverPrefab(Kind::Car));
  Engine::ObjectRef<Engine::GameObject> ref(go);
  auto* driver = go->GetComponent<ClientDriver>();
  driver->Initialize(product, client, nullptr);
  Engine::RunTask(driver->Move());
  Seconds(r.world, 1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(r.clients.IdleCount(), 3u);
}

namespace {
// Keeps written values apart from flushed ones. Save fills pending, and Load and HasKey look at
// flushed, so a value can be read back after SaveForce has run and a test can tell whether a save
// was really forced out.
class MemoryStore : public GameFramework::ISaveRestore {
 public:
  void Save(const std::string& key, const std::string& value) override { pending[key] = value; }
  // The count is checked first because indexing a map inserts a missing key, which would make
  // HasKey report it from then on.
  std::string Load(const std::string& key) override { return flushed.count(key) ? flushed[key] : std::string(); }
  bool HasKey(const std::string& key) override { return flushed.count(key) != 0; }
  void SaveForce() override {
    for (auto& [k, v] : pending) flushed[k] = v;
  }
  std::map<std::string, std::string> pending, flushed;
};

Engine::Prefab PopupPrefab() {
  return {"Popup", [](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Popup", parent);
            auto* m = go->AddComponent<PopupMessage>();
            // One label serves both as the text and as the group whose alpha is faded, so the
            // popup needs no child objects.
            m->_view = go->AddComponent<Engine::WorldLabel>();
            m->_canvasGroup = m->_view;
            return go;
          }};
}
}  // namespace

TEST(MoneySensorZone, SaleMoneyShowsItsValueAndReachesThePlayersCoinsAndTheStore) {
  ShopRig r;
  MemoryStore store;
  GameFramework::GameDataBase data;
  data.Initialize(&store);
  data.PlayerData().SetCoins(40);
  PurchasePricePopup* popup = nullptr;
  MoneySensorZone* zone = nullptr;
  IdleArcadeFramework::Player::PlayerMoneyCollector* collector = nullptr;
  {
    Build b(r.world);
    auto* popups = Engine::GameObject::Create("Popups");
    popup = r.grid->GetGameObject()->AddComponent<PurchasePricePopup>();
    popup->_messages = GameFramework::SimplePool<PopupMessage>(PopupPrefab(), 2, &popups->GetTransform());
    zone = Engine::GameObject::Create("MoneyZone")->AddComponent<MoneySensorZone>();
    zone->GetTransform().SetPosition({1, 0, -7});
    zone->_gridPlacement = r.grid;
    // Matches the rig's default pile of 12 by 1 by 1, so that the zone covers every place of it.
    zone->_toIndex = {12, 1, 1};
    auto* worker = Engine::GameObject::Create("Worker");
    collector = worker->AddComponent<IdleArcadeFramework::Player::PlayerMoneyCollector>();
  }
  // As the level wires it: every note reaching the worker credits the player's coins.
  collector->MoneyCollected().Add([&](int v) { data.PlayerData().SetCoins(data.PlayerData().Coins() + v); });

  zone->ObstacleTouch(collector);  // an empty pile: nothing handed, nothing shown
  EXPECT_EQ(popup->_messages.IdleCount(), 2u);

  r.Park();
  r.Queue();
  r.Enter();
  Seconds(r.world, 1.5);
  ASSERT_EQ(r.grid->CountReadyItems(), 5);
  zone->ObstacleTouch(collector);
  // One of two popups is out, for the whole pile and not for each note: five notes of 100 show as
  // a single "+500", 3 m above the zone.
  ASSERT_EQ(popup->_messages.IdleCount(), 1u);
  auto* shown = r.world.FindObjectOfType<PopupMessage>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->_view->GetText(), "+500");
  EXPECT_NEAR(glm::distance(shown->GetTransform().Position(), glm::vec3(1, 3, -7)), 0.0f, 1e-4f);
  EXPECT_EQ(r.grid->CountReadyItems(), 0);  // the collector took the pile
  // Starting at a height of 3 and rising 5, the popup is still between 4 and 8 halfway through its
  // 3 s. The notes have reached the worker by now: 40 + 5 * 100 = 540 coins.
  Seconds(r.world, 1.5);
  EXPECT_GT(shown->GetTransform().Position().y, 4.0f);  // rising 5 m over 3 s
  EXPECT_LT(shown->GetTransform().Position().y, 8.0f);
  EXPECT_LT(shown->Alpha(), 0.7f);
  EXPECT_EQ(data.PlayerData().Coins(), 540);
  EXPECT_NE(store.flushed[GameFramework::GameDataBase::PlayerDataKey].find("540"), std::string::npos);
  // Brings the total to 3.1 s, just past the popup's 3 s life, so both popups are idle again.
  Seconds(r.world, 1.6);
  EXPECT_EQ(popup->_messages.IdleCount(), 2u);
  EXPECT_EQ(r.payment->_pool.IdleCount(), 12u);
}

TEST(ProductsShop, CoinsPlusThePilesNotesAndThoseOwedStayWhatTheSaleMadeAtEverySaveAndFrame) {
  // What a restart keeps: a save at any moment of a sale, or of the worker taking the pile,
  // holds the sale's money once, as coins or as notes on, owed to or flying from the pile.
  ShopRig r(Kind::Bicycle, 500, 3);  // a pile of 3 places: part of the payment waits, owed
  MemoryStore store;
  GameFramework::GameDataBase data;
  data.Initialize(&store);
  data.PlayerData().SetCoins(40);
  MoneySensorZone* zone = nullptr;
  IdleArcadeFramework::Player::PlayerMoneyCollector* collector = nullptr;
  {
    Build b(r.world);
    zone = Engine::GameObject::Create("MoneyZone")->AddComponent<MoneySensorZone>();
    zone->_gridPlacement = r.grid;
    zone->_toIndex = {3, 1, 1};
    collector = Engine::GameObject::Create("Worker")->AddComponent<IdleArcadeFramework::Player::PlayerMoneyCollector>();
  }
  collector->MoneyCollected().Add([&](int v) { data.PlayerData().SetCoins(data.PlayerData().Coins() + v); });
  // Counts the money in every form it can take, so a note must leave the pile's count in the same
  // step that credits it. Crediting the first note while it was still counted would give 40 + 100
  // + 500 = 640 instead of 540.
  auto worth = [&] { return data.PlayerData().Coins() + (r.shop->PileNotes() + r.shop->OwedNotes()) * r.shop->NoteValue(); };
  std::vector<int> atSaves;
  // Added after the coins were set to 40, so that first change is not sampled. Each later save
  // records the worth at the very moment of saving, which checks made between frames would miss.
  data.OnSaving.Add([&] { atSaves.push_back(worth()); });
  r.Park();
  r.Queue();
  r.Enter();
  EXPECT_EQ(worth(), 540) << "called and paying: the whole price is owed or on the pile";
  int worst = 0;
  // The first touch takes 3 notes and makes room for the 2 owed, the second takes those, and the
  // third finds an empty pile. The largest deviation over all 180 frames is kept and checked once
  // after the loop.
  for (int take = 0; take < 3; ++take) {
    for (int f = 0; f < 60; ++f) {
      r.world.Step(kFrame);
      worst = std::max(worst, std::abs(worth() - 540));
    }
    zone->ObstacleTouch(collector);  // the worker steps on the pile; the owed rest follows
  }
  Seconds(r.world, 2);
  EXPECT_EQ(worst, 0);
  EXPECT_EQ(data.PlayerData().Coins(), 540);
  ASSERT_GE(atSaves.size(), 5u) << "each note credited saves";
  for (int w : atSaves) EXPECT_EQ(w, 540);
}

// The pool holds exactly two coins, so two payments in one frame empty it. Both are still out at
// 0.45 s and back by 0.55 s, which brackets the flight time.
TEST(MoneyPaymentFX, TwoPaysFlyTwoCoinsThatReturnAfterTheirFlight) {
  Engine::World world;
  MoneyPaymentFX* fx = nullptr;
  {
    Build b(world);
    auto* holder = Engine::GameObject::Create("Coins");
    fx = Engine::GameObject::Create("PayFX")->AddComponent<MoneyPaymentFX>();
    fx->_itemsPool = GameFramework::SimplePool<MoneyPaymentFXItem>(
        {"Coin", [](Engine::Transform* p) {
           auto* go = Engine::GameObject::Create("Coin", p);
           go->AddComponent<MoneyPaymentFXItem>();
           return go;
         }},
        2, &holder->GetTransform());
  }
  auto* button = Engine::GameObject::Create("Button");
  button->GetTransform().SetPosition({4, 0, 2});
  Frames(world, 1);
  fx->Pay(button);
  fx->Pay(button);
  EXPECT_EQ(fx->_itemsPool.IdleCount(), 0u);
  Seconds(world, 0.45);
  EXPECT_EQ(fx->_itemsPool.IdleCount(), 0u);
  Seconds(world, 0.1);
  EXPECT_EQ(fx->_itemsPool.IdleCount(), 2u);
  // A returned coin is left where it landed, so its position in the pool still shows that it flew
  // to the button.
  EXPECT_NEAR(glm::distance(fx->_itemsPool.Idle()[0]->GetTransform().Position(), glm::vec3(4, 0, 2)), 0.0f, 1e-3f);
}

TEST(ClientMoney, WobbleEndsWithTheModelExactlyAtRest) {
  Engine::World world;
  auto* go = Engine::GameObject::Create("Money");
  auto* money = go->AddComponent<ClientMoney>();
  money->_view = Engine::GameObject::Create("Note", &go->GetTransform());
  money->_localMove = {0.3f, 0.3f, 0.3f};
  money->_rotationStrange = {0, 0, 40};
  money->StartCollect();
  Seconds(world, 0.15);
  EXPECT_NE(money->_view->GetTransform().LocalPosition(), glm::vec3(0.0f));
  // The total of 0.65 s is past the wobble's end. The comparisons below are exact, so the wobble
  // has to finish by setting the rest pose itself; stopping near it would leave a small offset
  // that could add up when the note is reused.
  Seconds(world, 0.5);
  EXPECT_EQ(money->_view->GetTransform().LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(money->_view->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
}
