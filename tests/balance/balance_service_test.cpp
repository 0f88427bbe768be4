/*
 * Checks the balance service: how it seeds a record from the settings, raises values and prices
 * step by step, writes them into bound components and restores them from stored text. The tests
 * build their services over the fixture's settings, in-memory store and serializer, after any
 * change to those settings, because the record is filled during construction. An accepted upgrade
 * changes the record, saves once, rewrites the bound components and then announces itself. A
 * refused one is expected to leave the record, the save count and the announcements as they were.
 */
#include "balance/balance_service.h"

#include <gtest/gtest.h>

#include <map>

#include "balance/rotation.h"
#include "framework/game_systems.h"
#include "persistence/save_restore.h"
#include "persistence/serializer.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "support/memory_store.h"

namespace {

using namespace Gameplay::Balance;

using TestSupport::MemoryStore;

BalanceFieldSettingsModel Upgradable(BalanceFieldPrefix prefix, const char* name, float from, float to, float step,
                                     int price = 100, int priceStep = 50, float mult = 1.5f) {
  // FieldValue is not set here, since an upgradable field starts from FromValue. With the default
  // arguments the first step costs 100 and the second 100 + 50 * 1.5 = 175.
  BalanceFieldSettingsModel m;
  m.Field = {prefix, name};
  m.IsUpgradable = true;
  m.FromValue = from;
  m.ToValue = to;
  m.ValueStep = step;
  m.FromPrice = price;
  m.PriceStep = priceStep;
  m.PriceStepMult = mult;
  return m;
}

// IsUpgradable keeps its default, and the refusal of BicyclePaint SpawnPeriod below relies on that
// default meaning no.
BalanceFieldSettingsModel Fixed(BalanceFieldPrefix prefix, const char* name, float value) {
  BalanceFieldSettingsModel m;
  m.Field = {prefix, name};
  m.FieldValue = value;
  return m;
}

/// A component with two marked parameters under a designer prefix.
class Receiver : public BalanceBoundComponent, public IBalancePrefix {
 public:
  explicit Receiver(BalanceFieldPrefix prefix) : _prefix(prefix) {
    // Each call ties a field name to a member, and Prefix() supplies the other half of the key.
    // The starting values 42 and 9 occur nowhere in the fixture's settings, so a member that was
    // written can be told from one left alone.
    BalanceField(BalanceFieldNames::Capacity, capacity);
    BalanceField(BalanceFieldNames::SpawnPeriod, period);
  }
  BalanceFieldPrefix Prefix() const override { return _prefix; }
  float capacity = 42;
  float period = 9;

 private:
  BalanceFieldPrefix _prefix;
};

/// No prefix of its own: binds under `none`.
class Plain : public BalanceBoundComponent {
 public:
  Plain() { BalanceField(BalanceFieldNames::Capacity, capacity); }
  float capacity = 1;
};

class BalanceServiceTest : public ::testing::Test {
 protected:
  BalanceServiceTest() {
    // Six entries make five keys. The repeated key has 50 where the first has 1, so reading 1
    // shows that the first entry wins. MotorcycleWheels has no SpawnPeriod, which the binding test
    // needs for its missing key.
    settings.Fields = {Upgradable(BalanceFieldPrefix::BicyclePaint, "Capacity", 1, 2, 0.5f),
                       Upgradable(BalanceFieldPrefix::MotorcycleWheels, "Capacity", 5, 10, 1),
                       Fixed(BalanceFieldPrefix::BicyclePaint, "SpawnPeriod", 1.5f),
                       Upgradable(BalanceFieldPrefix::Player, "Capacity", 3, 100, 1),
                       Fixed(BalanceFieldPrefix::none, "Capacity", 7),
                       Upgradable(BalanceFieldPrefix::BicyclePaint, "Capacity", 50, 60, 5)};  // duplicate: ignored
  }
  Engine::World world;
  BalanceFieldsSettings settings;
  MemoryStore store;
  GameFramework::JsonSerializer serializer;
};

TEST_F(BalanceServiceTest, AFirstStartSeedsEveryFieldAndStoresNothing) {
  BalanceService service(&settings, &store, &serializer);
  const auto& fields = service.GetBalanceSaveFields();
  ASSERT_EQ(fields.Fields.size(), 5u);  // the duplicate key counts once
  EXPECT_EQ(fields.GetFieldValue("BicyclePaint", "Capacity"), 1.0f);   // upgradable: FromValue
  EXPECT_EQ(fields.GetFieldValue("BicyclePaint", "SpawnPeriod"), 1.5f);  // fixed: FieldValue
  EXPECT_EQ(fields.GetField("Player", "Capacity")->UpgradePrice, 100);
  EXPECT_EQ(fields.GetField("Player", "Capacity")->UpgradePriceStep, 50);
  // An unknown key reads as 0, so this value alone cannot tell a missing entry from one that holds
  // 0.
  EXPECT_EQ(fields.GetFieldValue("Player", "Nothing"), 0.0f);
  EXPECT_EQ(store.saves, 0);
}

TEST_F(BalanceServiceTest, PricesFollowTheStepAndItsFactor) {
  BalanceService service(&settings, &store, &serializer);
  // The pointer is taken once and read after every upgrade, so the test also relies on the service
  // changing the entry in place.
  const BalanceFieldSaveModel* f = service.GetBalanceSaveFields().GetField("Player", "Capacity");
  std::vector<int> prices{f->UpgradePrice};
  for (int i = 0; i < 3; ++i) {
    service.Upgrade({BalanceFieldPrefix::Player, "Capacity"});
    prices.push_back(f->UpgradePrice);
  }
  // The step grows before it is added and is kept as a whole number: 50 * 1.5 = 75 gives 175, 75 *
  // 1.5 = 112.5 becomes 112 and gives 287, 112 * 1.5 = 168 gives 455. The lost half is not carried
  // on; with it the last price would come to 456.
  EXPECT_EQ(prices, (std::vector<int>{100, 175, 287, 455}));
  EXPECT_EQ(f->UpgradePriceStep, 168);
  EXPECT_EQ(f->UpgradeStepNumber, 3);
  EXPECT_EQ(f->FieldValue, 6.0f);
}

TEST_F(BalanceServiceTest, UpgradesStopAtTheCeilingAndRefusalsChangeNothing) {
  BalanceService service(&settings, &store, &serializer);
  int announced = 0;
  service.OnBalanceChanged.Add([&](const BalanceFieldSaveModel&) { ++announced; });
  const BalanceFieldNameModel paint{BalanceFieldPrefix::BicyclePaint, "Capacity"};
  service.Upgrade(paint);
  service.Upgrade(paint);  // reaches the ceiling exactly: accepted
  EXPECT_EQ(service.GetBalanceSaveFields().GetFieldValue("BicyclePaint", "Capacity"), 2.0f);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(store.saves, 2);

  const BalanceFieldNameModel refused[] = {paint,                                            // past the ceiling
                                           {BalanceFieldPrefix::BicyclePaint, "SpawnPeriod"},  // not upgradable
                                           {BalanceFieldPrefix::OldCarDoors, "Capacity"},      // no entry
                                           {BalanceFieldPrefix::BicyclePaint, "capacity"}};    // case differs
  // The first would reach 2 + 0.5 = 2.5 over a ceiling of 2. Names are matched letter for letter,
  // so "capacity" finds no entry.
  for (const auto& field : refused) service.Upgrade(field);
  EXPECT_EQ(service.GetBalanceSaveFields().GetFieldValue("BicyclePaint", "Capacity"), 2.0f);
  EXPECT_EQ(service.GetBalanceSaveFields().GetField("BicyclePaint", "Capacity")->UpgradeStepNumber, 2);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(store.saves, 2);
}

TEST_F(BalanceServiceTest, AFieldWhoseCeilingIsBelowTheFirstStepCanNeverBeUpgraded) {
  // One step would give 5 + 0.5 = 5.5. A step is taken whole or not at all, so the value stays at
  // 5 instead of being cut to 5.4.
  settings.Fields = {Upgradable(BalanceFieldPrefix::Player, "SpeedMovement", 5, 5.4f, 0.5f)};
  BalanceService service(&settings, &store, &serializer);
  service.Upgrade({BalanceFieldPrefix::Player, "SpeedMovement"});
  EXPECT_EQ(service.GetBalanceSaveFields().GetFieldValue("Player", "SpeedMovement"), 5.0f);
  EXPECT_EQ(store.saves, 0);
}

TEST_F(BalanceServiceTest, BindingWritesOnlyTheComponentsOwnKeysAndRebindsAfterUpgrades) {
  BalanceService service(&settings, &store, &serializer);
  auto* go = Engine::GameObject::Create("Stations");
  auto* paint = go->AddComponent<Receiver>(BalanceFieldPrefix::BicyclePaint);
  auto* wheels = go->AddComponent<Receiver>(BalanceFieldPrefix::MotorcycleWheels);
  auto* plain = go->AddComponent<Plain>();
  // Binding writes the current values at once, which is why the members can be checked below
  // without stepping the world.
  service.BindBalanceFields(paint);
  service.BindBalanceFields(paint);  // once in the registry
  service.BindBalanceFields(wheels);
  service.BindBalanceFields(plain);
  EXPECT_EQ(service.BoundCount(), 3u);
  EXPECT_EQ(paint->capacity, 1.0f);
  EXPECT_EQ(paint->period, 1.5f);
  EXPECT_EQ(wheels->capacity, 5.0f);
  EXPECT_EQ(wheels->period, 9.0f);  // no entry for its key: keeps the designer value
  EXPECT_EQ(plain->capacity, 7.0f);  // no prefix: bound under `none`

  // The subscribers of the announcement already see the new value in every component.
  float seenByListener = 0;
  // The order inside Upgrade matters: were the announcement made before the components are
  // rewritten, this listener would read 5 instead of 5 + 1 = 6.
  service.OnBalanceChanged.Add([&](const BalanceFieldSaveModel&) { seenByListener = wheels->capacity; });
  service.Upgrade({BalanceFieldPrefix::MotorcycleWheels, "Capacity"});
  EXPECT_EQ(seenByListener, 6.0f);
  EXPECT_EQ(paint->capacity, 1.0f);  // same field name, other prefix: untouched
}

TEST_F(BalanceServiceTest, ADestroyedComponentIsNeverWrittenAgain) {
  BalanceService service(&settings, &store, &serializer);
  auto* go = Engine::GameObject::Create("Station");
  auto* paint = go->AddComponent<Receiver>(BalanceFieldPrefix::BicyclePaint);
  service.BindBalanceFields(paint);
  Engine::GameObject::Destroy(go);
  // The step gives the world a frame to carry out the destruction before the upgrade writes to
  // bound components. The count is read after the upgrade, so the test holds whether the service
  // drops the component when it dies or at the next write.
  world.Step(1.0 / 60);
  service.Upgrade({BalanceFieldPrefix::BicyclePaint, "Capacity"});  // would write freed memory otherwise
  EXPECT_EQ(service.BoundCount(), 0u);
}

TEST_F(BalanceServiceTest, AStoredRecordKeepsItsUpgradesAndDamagedEntriesAreSeededAfresh) {
  {
    // The inner scope ends the first service before the text is touched, so the second one has
    // nothing but the store to start from.
    BalanceService first(&settings, &store, &serializer);
    first.Upgrade({BalanceFieldPrefix::MotorcycleWheels, "Capacity"});
    first.Upgrade({BalanceFieldPrefix::Player, "Capacity"});
  }
  // Damage the Player entry by hand; add a field the record has never seen.
  std::string& text = store.values[BalanceService::BalanceSaveKey];
  // 4.0 is the seeded 3 plus one step. The pattern depends on the key order and number format the
  // serializer writes, so a change in either stops the test at the assertion below, which prints
  // the text.
  auto at = text.find(R"("Prefix":"Player","FieldName":"Capacity","FieldValue":4.0)");
  ASSERT_NE(at, std::string::npos) << text;
  // 57 is the length of the searched text and must change with it. The quoted x then replaces 4.0
  // exactly and the rest stays valid JSON, so one entry is damaged and not the whole record.
  text.replace(at, 57, R"("Prefix":"Player","FieldName":"Capacity","FieldValue":"x")");
  settings.Fields.push_back(Upgradable(BalanceFieldPrefix::OldCarDoors, "Capacity", 4, 8, 1));

  testing::internal::CaptureStderr();
  BalanceService second(&settings, &store, &serializer);
  std::string err = testing::internal::GetCapturedStderr();
  const auto& fields = second.GetBalanceSaveFields();
  // A damaged neighbour does not cost other entries their upgrades: the wheels keep 5 + 1 = 6 and
  // the price 100 + 75 = 175.
  EXPECT_EQ(fields.GetFieldValue("MotorcycleWheels", "Capacity"), 6.0f);
  EXPECT_EQ(fields.GetField("MotorcycleWheels", "Capacity")->UpgradePrice, 175);
  EXPECT_EQ(fields.GetFieldValue("Player", "Capacity"), 3.0f);  // unreadable: from the settings
  EXPECT_EQ(fields.GetFieldValue("OldCarDoors", "Capacity"), 4.0f);
  EXPECT_FALSE(err.empty());
}

TEST_F(BalanceServiceTest, GarbageStoredTextSeedsAFreshRecord) {
  store.values[BalanceService::BalanceSaveKey] = "{{{{";
  testing::internal::CaptureStderr();
  BalanceService service(&settings, &store, &serializer);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(service.GetBalanceSaveFields().Fields.size(), 5u);
}

TEST_F(BalanceServiceTest, RotationTurnsAtItsBoundSpeedOrItsOwn) {
  GameFramework::GameSystems::ResetForTests();
  auto* systems = Engine::GameObject::Create("Systems");
  systems->AddComponent<GameFramework::GameSystems>();
  BalanceService service(&settings, &store, &serializer);
  // The Rotation components are handed no service, so they have to find it through GameSystems. It
  // is registered before they are made.
  GameFramework::GameSystems::Services()->Register<BalanceService>(&service);

  // The one entry under MotorcycleWheels is Capacity at 5, which replaces the 1.0 given here.
  // OldCarGlass has no entry, so that component keeps its 90 and turns 90 degrees over the sixty
  // steps.
  auto* bound = Engine::GameObject::Create("Fan")->AddComponent<Rotation>(BalanceFieldPrefix::MotorcycleWheels, 1.0f);
  auto* own = Engine::GameObject::Create("Sign")->AddComponent<Rotation>(BalanceFieldPrefix::OldCarGlass, 90.0f);
  for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
  EXPECT_EQ(bound->Speed(), 5.0f);
  EXPECT_EQ(own->Speed(), 90.0f);
  glm::vec3 f = own->GetTransform().Forward();
  EXPECT_NEAR(f.x, 1.0f, 1e-3f);  // a quarter turn about y in one second
  EXPECT_NEAR(f.z, 0.0f, 1e-3f);
}

}  // namespace
