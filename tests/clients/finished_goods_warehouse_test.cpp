/*
 * Checks the row where finished products park, from the layout of its slots to the displays that
 * report on it. A product released to the warehouse reserves a slot, has the end of its path bent
 * toward that slot, meets the park trigger and is then stored, which raises the change signal.
 * That signal drives the counter's display, and a full row also holds back the last machine of the
 * line. Reserving a slot and filling it are separate steps, and only the second is announced. The
 * last test covers the similar display over a machine's parts bunker.
 */
#include "clients/finished_goods_warehouse.h"

#include <gtest/gtest.h>

#include "clients/counter_warehouse.h"
#include "clients/npc_spline_mover.h"
#include "clients/product_warehouse_mover.h"
#include "clients_test_support.h"
#include "factory/assemble_part_machine.h"
#include "factory/simple_parts_receiver.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/world_label.h"

using namespace ClientsTest;

TEST(FinishedGoodsWarehouse, SlotsStandOneStepApartAlongTheStartMarkersForward) {
  struct Case {
    int count;
    float length;
    glm::quat rotation;
    glm::vec3 along;  // the start marker's forward
  };
  // A quarter turn about y carries the local forward +z onto +x.
  const glm::quat alongX = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  const Case cases[] = {
      {10, 10.0f, alongX, {1, 0, 0}},                   // 0, 1, ... 9 from the start; the end marker is one step on
      {4, 8.0f, glm::quat(1, 0, 0, 0), {0, 0, 1}},      // 2 units apart along +z
      {5, 5.0f, glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)), {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    Engine::World world;
    const glm::vec3 start{3, 0, -2};
    FinishedGoodsWarehouse* w = MakeWarehouse(c.count, start, c.length, c.rotation);
    ASSERT_EQ(w->PlacementSlots().size(), static_cast<std::size_t>(c.count));
    // Positions divide by the count, normalized places by the count less one. With 10 slots on 10
    // units the last stands at 9, one step short of the end marker, yet its normalized place is 9
    // / 9 = 1.
    const float step = c.length / static_cast<float>(c.count);
    for (int i = 0; i < c.count; ++i) {
      const WarehoucePlacementSlot& s = w->PlacementSlots()[static_cast<std::size_t>(i)];
      const glm::vec3 expected = start + c.along * (step * static_cast<float>(i));
      EXPECT_NEAR(glm::distance(s.Position, expected), 0.0f, 1e-4f) << c.count << " slot " << i;
      EXPECT_NEAR(s.NormalizedPosition.x, static_cast<float>(i) / static_cast<float>(c.count - 1), 1e-6f);
      EXPECT_EQ(s.NormalizedPosition.y, 0.0f);
      EXPECT_TRUE(s.IsFree());
    }
    EXPECT_EQ(w->FreeCountPlaces(), c.count);
    EXPECT_TRUE(w->IsReady());
  }
}

// Dividing by the count less one would give 0 / 0 here, which is NaN in floating point and would
// spread into whatever uses the place.
TEST(FinishedGoodsWarehouse, RowOfOneSlotHasANumberForItsPlaceNotNaN) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(1);
  EXPECT_EQ(w->PlacementSlots()[0].NormalizedPosition.x, 0.0f);
}

TEST(FinishedGoodsWarehouse, BuildingRaisesTheSlotCountOnce) {
  Engine::World world;
  std::vector<int> changes;
  FinishedGoodsWarehouse* w = nullptr;
  {
    Build b(world);
    w = MakeWarehouse(6);
    // The handler is added inside the outer Build scope, before the warehouse sets itself up, so
    // it catches the signal raised by the setup itself.
    w->_onParkSlotsChange.Add([&](int n) { changes.push_back(n); });
  }
  EXPECT_EQ(changes, std::vector<int>{6});
}

TEST(FinishedGoodsWarehouse, EachReleasedProductReservesTheNextFreeSlotAndAFullRowHandsTheLastUnreserved) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(3);
  int changes = 0;
  w->_onParkSlotsChange.Add([&](int) { ++changes; });
  auto& slots = w->PlacementSlots();
  EXPECT_EQ(w->GetEmptyPlacementSlot(), &slots[0]);
  EXPECT_EQ(w->GetEmptyPlacementSlot(), &slots[1]);  // the first is still on its way: never handed twice
  EXPECT_TRUE(w->IsReady());
  EXPECT_EQ(w->GetEmptyPlacementSlot(), &slots[2]);
  EXPECT_FALSE(w->IsReady());  // at once, before the product arrives
  EXPECT_EQ(w->FreeCountPlaces(), 0);
  EXPECT_EQ(changes, 0);       // reserving raises nothing
  // A fourth request on three slots returns the last slot again rather than null. A caller that
  // needs a slot of its own must therefore ask IsReady first.
  WarehoucePlacementSlot* extra = w->GetEmptyPlacementSlot();
  EXPECT_EQ(extra, &slots[2]);
  EXPECT_TRUE(extra->IsReserved);
  EXPECT_FALSE(w->IsHaveProduct());  // reserved slots are not for sale yet
}

TEST(FinishedGoodsWarehouse, ProductArrivingAtATakenSlotIsHiddenOnTheOverflowAndNotForSale) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(2);
  std::vector<AssemblyProduct*> added;
  w->_onAddNewItem.Add([&](AssemblyProduct* p) { added.push_back(p); });
  std::vector<int> free;
  w->_onParkSlotsChange.Add([&](int n) { free.push_back(n); });
  AssemblyProduct* a = NewProduct("A");
  AssemblyProduct* b = NewProduct("B");
  WarehoucePlacementSlot* slot = w->GetEmptyPlacementSlot();
  w->AddNewItem(slot, a, nullptr);
  EXPECT_EQ(slot->Product.Get(), a);
  EXPECT_FALSE(slot->IsReserved);
  // The slot already holds A, so B must neither replace it nor stay visible on top of it. B is
  // still announced as added, and the list of overflow products keeps track of it.
  w->AddNewItem(slot, b, nullptr);
  EXPECT_EQ(slot->Product.Get(), a);
  EXPECT_FALSE(b->GetGameObject()->ActiveSelf());
  ASSERT_EQ(w->OverflowProducts().size(), 1u);
  EXPECT_EQ(w->OverflowProducts()[0].Get(), b);
  EXPECT_EQ(added, (std::vector<AssemblyProduct*>{a, b}));
  // Both arrivals raise the signal, and both report one free slot, because the hidden product
  // occupies none.
  EXPECT_EQ(free, (std::vector<int>{1, 1}));
  EXPECT_EQ(w->GetEmptySlot(), slot);  // one sellable product, the hidden one does not count
}

// GetEmptySlot is the client's side of the row: it returns a slot that holds a product no client
// has claimed, or null. GetEmptyPlacementSlot is the side for arriving products.
TEST(FinishedGoodsWarehouse, ClientsAreGivenTheHighestSellableSlotFirst) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(5);
  auto& slots = w->PlacementSlots();
  EXPECT_EQ(w->GetEmptySlot(), nullptr);
  // Products are put straight into the slots, leaving gaps at 2 and 4, so the search has to skip
  // empty slots on its way down from the end.
  for (int i : {0, 1, 3}) slots[static_cast<std::size_t>(i)].Product = NewProduct();
  EXPECT_TRUE(w->IsHaveProduct());
  EXPECT_EQ(w->GetEmptySlot(), &slots[3]);
  slots[3].IsReservedByClient = true;
  EXPECT_EQ(w->GetEmptySlot(), &slots[1]);
  slots[1].IsReservedByClient = true;
  slots[0].IsReservedByClient = true;
  EXPECT_EQ(w->GetEmptySlot(), nullptr);
  EXPECT_FALSE(w->IsHaveProduct());
}

TEST(ShopParkPoint, ProductThatCannotMoveGoesBackToItsPool) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(2);
  auto* holder = Engine::GameObject::Create("Pool");
  GameFramework::SimplePool<AssemblyProduct> pool(FactoryTest::BareProductPrefab(), 1, &holder->GetTransform());
  pool.Initialize();
  AssemblyProduct* p = pool.TakeObject();
  WarehoucePlacementSlot* slot = w->GetEmptyPlacementSlot();
  // Called directly, past TakeProduct, which would have given the product a mover. Without one it
  // cannot reach its slot, so it returns to the pool and the slot stays without a product.
  w->_parkPoint->RegisterProduct(slot, p);
  EXPECT_EQ(pool.IdleCount(), 1u);
  EXPECT_FALSE(slot->Product);
}

// Re-aiming rewrites the path object itself. The last point goes onto the slot, point 6 takes the
// slot's x, and point 5 keeps its old x distance from point 6. Their z values and the earlier
// points stay, so the product leaves the line as before and turns only near the end.
TEST(ProductWarehouseMover, PathEndIsReAimedAtTheSlotKeepingTheSpacingOfPointsFiveAndSix) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(4, {10, 0, 20}, 8.0f);
  // Four slots on 8 units stand 2 apart, so slot 1 is at 10 + 2 = 12.
  w->GetEmptyPlacementSlot();  // slot 0 is on its way: this product gets slot 1 at x = 12
  std::vector<glm::vec3> points;
  for (int i = 0; i < 8; ++i) points.push_back({static_cast<float>(i), 0.0f, static_cast<float>(i * 2)});
  // Uneven values on purpose: the x gap between points 5 and 6 is 1.5, which cannot be confused
  // with the gap of 1 found elsewhere on the path.
  points[5] = {4, 0, 10};
  points[6] = {5.5f, 0, 12};
  Engine::SplinePath* path = MakePath(points);
  AssemblyProduct* p = NewProduct();
  p->GetGameObject()->AddComponent<NPCSplineMover>();
  auto* mover = p->GetGameObject()->AddComponent<ProductWarehouseMover>();
  ASSERT_TRUE(w->TakeProduct(p, path));
  EXPECT_EQ(mover->PlacementSlot(), &w->PlacementSlots()[1]);
  EXPECT_NEAR(path->GetPoint(6).x, 12.0f, 1e-4f);
  EXPECT_NEAR(path->GetPoint(5).x, 10.5f, 1e-4f);  // 12 - (5.5 - 4)
  EXPECT_NEAR(path->GetPoint(5).z, 10.0f, 1e-4f);
  EXPECT_NEAR(path->GetPoint(6).z, 12.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(path->GetPoint(7), w->PlacementSlots()[1].Position), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(path->GetPoint(4), points[4]), 0.0f, 1e-4f);
  // The movement has begun within TakeProduct, without waiting for a frame.
  EXPECT_TRUE(mover->InMove());
}

// Both products use the same path object, which is re-aimed for B while A may still be following
// it. Each must still end in the slot it reserved, so the slot has to be remembered per product
// and not read back from the path.
TEST(ProductWarehouseMover, TwoProductsReleasedBeforeEitherArrivesParkEachInItsOwnSlot) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(3, {0, 0, 10}, 6.0f);
  // The park trigger covers the row; products have a small body.
  auto* zone = w->_parkPoint->GetGameObject();
  zone->GetTransform().SetPosition({3, 0, 10});
  zone->AddComponent<Engine::BoxCollider>(glm::vec3(8, 2, 2))->SetTrigger(true);
  std::vector<glm::vec3> points;
  for (int i = 0; i < 8; ++i) points.push_back({0.0f, 0.0f, -6.0f + static_cast<float>(i)});
  Engine::SplinePath* path = MakePath(points);
  std::vector<AssemblyProduct*> arrived;
  w->_onAddNewItem.Add([&](AssemblyProduct* p) { arrived.push_back(p); });
  AssemblyProduct* a = NewProduct("A");
  AssemblyProduct* b = NewProduct("B");
  for (AssemblyProduct* p : {a, b}) {
    p->GetTransform().SetPosition(points[0]);
    // The trigger can only notice products that have a collider of their own.
    p->GetGameObject()->AddComponent<Engine::BoxCollider>(glm::vec3(0.5f));
  }
  ASSERT_TRUE(w->TakeProduct(a, path));  // no mover of its own: the warehouse gives it one
  ASSERT_NE(a->GetComponent<ProductWarehouseMover>(), nullptr);
  // Half a walk's head start would not be needed: thirty frames are enough to put A ahead, so the
  // order of arrival is known.
  Frames(world, 30);
  ASSERT_TRUE(w->TakeProduct(b, path));
  ASSERT_TRUE(Until(world, [&] { return arrived.size() == 2; }, 40));
  EXPECT_EQ(arrived, (std::vector<AssemblyProduct*>{a, b}));
  auto& slots = w->PlacementSlots();
  EXPECT_EQ(slots[0].Product.Get(), a);
  EXPECT_EQ(slots[1].Product.Get(), b);
  // The tolerance is tiny because parking places the product on the slot, not merely near it.
  EXPECT_NEAR(glm::distance(a->GetTransform().Position(), slots[0].Position), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(b->GetTransform().Position(), slots[1].Position), 0.0f, 1e-4f);
  EXPECT_FALSE(a->GetComponent<NPCSplineMover>()->IsMoving());
  EXPECT_EQ(w->FreeCountPlaces(), 1);

}

TEST(ProductWarehouseMover, ProductMeetingTheTriggerWhileTurningParksSquareToTheRow) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(3, {0, 0, 10}, 6.0f);
  // Slot 1 lies at x = 2 while the path runs along x = 0. Points 5 and 6 are both moved to x = 2
  // and point 4 stays at 0, so the product swings sideways between points 4 and 5.
  w->GetEmptyPlacementSlot();  // slot 0 is taken: this product swings across to slot 1
  // A deep trigger, met while the product still swings sideways toward its slot.
  auto* zone = w->_parkPoint->GetGameObject();
  zone->GetTransform().SetPosition({3, 0, 4});
  zone->AddComponent<Engine::BoxCollider>(glm::vec3(12, 2, 16))->SetTrigger(true);
  std::vector<glm::vec3> points;
  for (int i = 0; i < 8; ++i) points.push_back({0.0f, 0.0f, -8.0f + static_cast<float>(i)});
  Engine::SplinePath* path = MakePath(points);
  bool arrived = false;
  w->_onAddNewItem.Add([&](AssemblyProduct*) { arrived = true; });
  AssemblyProduct* p = NewProduct();
  p->GetTransform().SetPosition(points[0]);
  p->GetGameObject()->AddComponent<Engine::BoxCollider>(glm::vec3(0.5f));
  ASSERT_TRUE(w->TakeProduct(p, path));
  ASSERT_TRUE(Until(world, [&] { return arrived; }, 40));
  const glm::vec3 slot = w->PlacementSlots()[1].Position;
  EXPECT_NEAR(glm::distance(p->GetTransform().Position(), slot), 0.0f, 1e-4f);
  // It faces the way the path's last step runs (+z), not the angle it had at the trigger.
  glm::vec3 forward = p->GetTransform().Forward();
  // Height is dropped before normalizing, so only the heading is compared. A dot product within
  // 0.001 of 1 allows about 2.5 degrees of error.
  forward.y = 0.0f;
  EXPECT_NEAR(glm::dot(glm::normalize(forward), glm::vec3(0, 0, 1)), 1.0f, 1e-3f);
}

TEST(ProductWarehouseMover, FullRowTakesNothingSoTheLineSellsTheProductInsteadOfHidingIt) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(1);
  w->GetEmptyPlacementSlot();
  AssemblyProduct* p = NewProduct();
  // The refusal is the return value: the product stays active and is not put on the overflow, so
  // the caller still has it to deal with. Going on with the slot that a full row hands out would
  // have hidden it.
  EXPECT_FALSE(w->TakeProduct(p, nullptr));
  EXPECT_TRUE(p->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(w->OverflowProducts().empty());
}

TEST(ProductWarehouseMover, WithoutAUsablePathTheProductParksAtOnce) {
  Engine::World world;
  FinishedGoodsWarehouse* w = MakeWarehouse(2);
  AssemblyProduct* p = NewProduct();
  // Three segments give points 0 to 3, but re-aiming needs points 5, 6 and 7. The product is
  // placed on its slot inside TakeProduct, as no frame is stepped before the checks.
  Engine::SplinePath* shortPath = StraightPath({0, 0, 0}, 4, 3);  // 4 points: cannot be re-aimed
  ASSERT_TRUE(w->TakeProduct(p, shortPath));
  EXPECT_EQ(w->PlacementSlots()[0].Product.Get(), p);
  EXPECT_NEAR(glm::distance(p->GetTransform().Position(), w->PlacementSlots()[0].Position), 0.0f, 1e-4f);
}

namespace {
// The counter over a row, with a label and a coloured icon.
CounterWarehouse* MakeCounter(FinishedGoodsWarehouse* w) {
  // The scope lasts until the function returns, so the label, icon and warehouse are all assigned
  // before the counter starts to use them.
  Build b(Engine::World::Current());
  auto* go = Engine::GameObject::Create("Counter");
  auto* view = go->AddComponent<CounterWarehouseView>();
  view->CountView = Engine::GameObject::Create("Label", &go->GetTransform())->AddComponent<Engine::WorldLabel>();
  view->Icon = Engine::GameObject::Create("Icon", &go->GetTransform());
  view->Icon->AddComponent<Engine::MeshRenderer>();
  auto* counter = go->AddComponent<CounterWarehouse>();
  counter->_warehouse = w->GetGameObject();
  return counter;
}
}  // namespace

TEST(CounterWarehouse, FullRowHoldsTheLastMachineAndShowsFullUntilAClientFreesASlot) {
  FactoryTest::Systems systems;
  FinishedGoodsWarehouse* w = MakeWarehouse(2);
  CounterWarehouse* counter = MakeCounter(w);
  auto* view = counter->GetComponent<CounterWarehouseView>();
  // With two free slots there is nothing to report, so both the icon and the label start hidden.
  EXPECT_FALSE(view->Icon->ActiveSelf());
  EXPECT_FALSE(view->CountView->GetGameObject()->ActiveSelf());

  // A line whose last machine hands its products to this warehouse.
  ArcadeTest::ItemSource wheels(IdleArcadeFramework::GameItemsType::WheelBicycle);
  FactoryTest::LineRig rig;
  SimplePartsReceiver* bunker = nullptr;
  auto* machine = rig.AddMachine<WheelsMachine>([&](WheelsMachine* m) {
    m->_isLastOnConveyor = true;
    m->_productSensor = rig.buildSensor;
    bunker = m->GetGameObject()->AddComponent<SimplePartsReceiver>();
    m->_itemsStorage = bunker;
  });
  rig.controller->_warehouse = w->GetGameObject();
  rig.controller->Initialize(nullptr);
  int built = 0;
  rig.controller->OnProductBuilt.Add([&](AssemblyProduct*) { ++built; });

  // One parked product, the last slot reserved for one on its way: nothing free.
  w->AddNewItem(w->GetEmptyPlacementSlot(), NewProduct(), nullptr);
  EXPECT_FALSE(view->Icon->ActiveSelf());
  WarehoucePlacementSlot* last = w->GetEmptyPlacementSlot();
  EXPECT_FALSE(w->IsReady());
  // The row is already closed to new products, yet the display waits for the signal that comes
  // with the arrival.
  EXPECT_FALSE(view->Icon->ActiveSelf());  // reserving raises no change
  w->AddNewItem(last, NewProduct(), nullptr);
  EXPECT_TRUE(view->Icon->ActiveSelf());
  EXPECT_EQ(view->CountView->GetText(), "FULL!");
  EXPECT_EQ(view->IconColor(), glm::vec4(1, 0, 0, 1));
  Seconds(systems.world, 0.2);
  // The pulse takes 0.2 s out to 1.3 and 0.2 s back to 1. The last sample, 0.5 s after the start,
  // falls 0.1 s into the second swing, so it must be clearly above 1.
  EXPECT_NEAR(view->Icon->GetTransform().LocalScale().x, 1.3f, 0.02f);
  Seconds(systems.world, 0.2);
  EXPECT_NEAR(view->Icon->GetTransform().LocalScale().x, 1.0f, 0.02f);  // back and forth, for ever
  Seconds(systems.world, 0.1);
  EXPECT_GT(view->Icon->GetTransform().LocalScale().x, 1.05f);

  bunker->GetLoadAnchor();
  bunker->Loaded(wheels.Take());
  rig.TouchBuild();
  Seconds(systems.world, 3);
  // The part is loaded and the product has touched the sensor, so the full warehouse is what keeps
  // the machine and the line waiting.
  EXPECT_FALSE(machine->IsReady());
  EXPECT_FALSE(rig.mover->IsMoving());
  EXPECT_EQ(built, 0);

  // A client reaches its product: the shop clears the slot.
  last->Product.Reset();
  last->IsReservedByClient = false;
  // The slot was changed by hand, so the change has to be announced here. The icon is hidden
  // before another frame passes, and the line starts again within 2 s without a new touch or part.
  w->UpdateSlots();
  EXPECT_FALSE(view->Icon->ActiveSelf());
  // An exact scale of 1 shows that the endless pulse was stopped and its half-finished stretch
  // undone.
  EXPECT_EQ(view->Icon->GetTransform().LocalScale(), glm::vec3(1.0f));
  ASSERT_TRUE(Until(systems.world, [&] { return rig.mover->IsMoving(); }, 2));
  Seconds(systems.world, 1);
  EXPECT_EQ(built, 1);
}

namespace {
// Stands in for a parts bunker whose load the test sets freely. Set stores the number before
// raising the signal, so a handler that asks for LoadedCount sees the new value.
struct FakeBunker : Engine::Component, IMachineBunker {
  int loaded = 0, capacity = 5;
  Engine::Signal<int> changed;
  Engine::Signal<int>& OnUpdateItems() override { return changed; }
  int MaxLoadCapacity() const override { return capacity; }
  int LoadedCount() const override { return loaded; }
  void Set(int n) {
    loaded = n;
    changed.Invoke(n);
  }
};
}  // namespace

TEST(CountItemsUI, ColourFollowsTheLoadAndAnEmptyBunkerPulsesUntilAPartArrives) {
  Engine::World world;
  FakeBunker* bunker = nullptr;
  CountItemsUI* ui = nullptr;
  CountItemsView* view = nullptr;
  AssemblyLineBuldMachine* machine = nullptr;
  Engine::GameObject *normal = nullptr, *error = nullptr;
  {
    Build b(world);
    bunker = Engine::GameObject::Create("Bunker")->AddComponent<FakeBunker>();
    machine = Engine::GameObject::Create("Machine")->AddComponent<AssemblyLineBuldMachine>();
    auto* go = Engine::GameObject::Create("Counter");
    view = go->AddComponent<CountItemsView>();
    view->CountView = Engine::GameObject::Create("Label", &go->GetTransform())->AddComponent<Engine::WorldLabel>();
    view->Icon = Engine::GameObject::Create("Icon", &go->GetTransform());
    view->Icon->AddComponent<Engine::MeshRenderer>();
    normal = Engine::GameObject::Create("Normal", &go->GetTransform());
    error = Engine::GameObject::Create("Error", &go->GetTransform());
    ui = go->AddComponent<CountItemsUI>();
    ui->_machineBunker = bunker->GetGameObject();
    ui->_buildMachine = machine;
    ui->_normalCounter = normal;
    ui->_errorCounter = error;
  }
  struct Case {
    int loaded;
    const char* text;
    glm::vec4 color;
    bool pulsesForEver;
  };
  // Colours are compared exactly, so yellow is written as the same fractions of 255 rather than as
  // rounded decimals.
  const glm::vec4 green{0, 1, 0, 1}, yellow{1, 235 / 255.0f, 4 / 255.0f, 1}, red{1, 0, 0, 1};
  // Three of five is still green and two of five is yellow. The cases share one display, so their
  // order matters: 5 directly after 0 checks that a delivery ends the endless pulse.
  const Case cases[] = {{3, "3/5", green, false}, {2, "2/5", yellow, false}, {1, "1/5", yellow, false},
                        {0, "0/5", red, true},    {5, "5/5", green, false}};
  for (const Case& c : cases) {
    bunker->Set(c.loaded);
    EXPECT_EQ(view->CountView->GetText(), c.text);
    EXPECT_EQ(view->IconColor(), c.color) << c.loaded;
    // A change pulses once (0.1 s out, 0.1 s back); an empty bunker pulses 0.2 s each way for ever.
    Seconds(world, c.pulsesForEver ? 0.2 : 0.1);
    EXPECT_NEAR(view->Icon->GetTransform().LocalScale().x, 1.3f, 0.02f) << c.loaded;
    // For a single pulse, 0.4 s have now passed and its 0.2 s are over, so the scale is exactly 1.
    // The endless one is at 0.5 s of a 0.4 s cycle, about halfway out again.
    Seconds(world, 0.3);
    const float scale = view->Icon->GetTransform().LocalScale().x;
    if (c.pulsesForEver) EXPECT_GT(scale, 1.05f) << c.loaded;
    else EXPECT_EQ(scale, 1.0f) << c.loaded;
  }
  EXPECT_TRUE(normal->ActiveSelf());
  EXPECT_FALSE(error->ActiveSelf());
  // Breaking the machine swaps the two counters at once, with no frame in between, and repairing
  // it brings the normal one back.
  machine->SetIsBreak(true);
  EXPECT_FALSE(normal->ActiveSelf());
  EXPECT_TRUE(error->ActiveSelf());
  machine->SetIsBreak(false);
  EXPECT_TRUE(normal->ActiveSelf());
}
