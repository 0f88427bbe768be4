// A restart keeps what the player sees as theirs: a run of the real level, played headless with
// the joystick, ends with notes on the bicycle shop's pile, products parked in its row, its
// bunker and tank full and a stack on the worker's back; the next start on the same data folder
// finds each of them again, and the coins plus the pile's value are what they were. Damaged
// records of a line or of the worker start the level with safe defaults and a message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arcade/carried_items_restorable.h"
#include "arcade/grid_placement.h"
#include "clients/client_money.h"
#include "clients/clients_queue.h"
#include "clients/cliets_shop_payment.h"
#include "clients/finished_goods_warehouse.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "content/game_app.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_buld_machine.h"
#include "factory/assembly_line_controller.h"
#include "factory/product_look.h"
#include "framework/game_systems.h"
#include "level_driver.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/nav/nav_mesh.h"
#include "platform/store/pref_store.h"

namespace {

using IdleArcadeFramework::GameItemsTypeName;

/// The game on a data folder that outlives it: a second one on the same folder is a restart.
struct Launch : LevelDriver::Game {
  explicit Launch(const std::string& dataDir) : Game(7, dataDir) {
    if (!ok) return;
    db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
    line = factory->Line(0);
    if (!db || !line) {
      ok = false;
      error = "no data base or no bicycle line";
    }
  }
  bool Load(const LevelDriver::Feed& f) {
    if (!WalkAround(f.pad->GetTransform().Position())) return false;
    return StandUntilCarrying(static_cast<int>(loader->_loadMaxCount), loader->_loadMaxCount + 3.0);
  }
  bool Feed(const LevelDriver::Feed& f) {
    if (!Load(f) || !WalkAround(f.bunker->GetTransform().Position())) return false;
    StandUntilEmpty(loader->_loadMaxCount + 3.0);
    return true;
  }
  FinishedGoodsWarehouse* Row() const { return line->GetGameObject()->GetComponentInChildren<FinishedGoodsWarehouse>(); }
  ProductsShop* Shop() const { return line->GetGameObject()->GetComponentInChildren<ProductsShop>(); }
  IMachineBunker* Bunker(const LevelDriver::Feed& f) const { return dynamic_cast<IMachineBunker*>(f.bunker->Receiver()); }
  int Parked() const {
    int n = 0;
    for (const WarehoucePlacementSlot& s : Row()->PlacementSlots()) n += s.IsSellable() ? 1 : 0;
    return n;
  }
  /// Coins on the pile and owed to it.
  int PileCoins() const { return (Shop()->PileNotes() + Shop()->OwedNotes()) * Shop()->NoteValue(); }

  GameFramework::GameDataBase* db = nullptr;
  AssemblyLine* line = nullptr;
};

/// What the player sees as theirs, read off the running game.
struct Seen {
  int coins = 0, pile = 0, notesOnPile = 0;
  std::map<int, glm::vec4> parked;      ///< slot -> paint
  std::map<std::string, int> bunkers;   ///< item kind -> load
  std::vector<std::string> carried;     ///< bottom first

  static Seen Of(Launch& g) {
    Seen s;
    s.coins = g.db->PlayerData().Coins();
    s.pile = g.PileCoins();
    auto* payment = g.Shop()->GetGameObject()->GetComponent<ClietsShopPayment>();
    s.notesOnPile = payment && payment->Grid() ? payment->Grid()->CountReadyItems() : 0;
    const auto& slots = g.Row()->PlacementSlots();
    for (std::size_t i = 0; i < slots.size(); ++i)
      if (AssemblyProduct* p = slots[i].Product.Get(); p && !slots[i].IsReservedByClient)
        s.parked[static_cast<int>(i)] = p->GetComponent<ProductLook>()->PaintColor();
    for (const char* kind : {"PaintBicycle", "WheelBicycle"})
      s.bunkers[kind] = g.Bunker(LevelDriver::FindFeed(g.line, kind))->LoadedCount();
    for (const auto* item : g.loader->LoadedItems()) s.carried.emplace_back(GameItemsTypeName(item->ItemType()));
    return s;
  }
};

}  // namespace

TEST(LineRestart, PileParkedProductsBunkersAndTheCarriedStackAreFoundAgainAfterARestart) {
  char tmpl[] = "/tmp/factory-restart-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, data = root + "/data";
  Seen before;
  {
    Launch g(data);
    ASSERT_TRUE(g.ok) << g.error;
    g.BuyLine(0);
    g.Step(2.0);  // the rise
    ASSERT_TRUE(g.line->IsOpened());
    const LevelDriver::Feed paint = LevelDriver::FindFeed(g.line, "PaintBicycle");
    const LevelDriver::Feed wheels = LevelDriver::FindFeed(g.line, "WheelBicycle");
    ASSERT_TRUE(paint && wheels);
    // Products parked, and clients queued meanwhile.
    for (int round = 0; round < 8 && g.Parked() < 3; ++round) {
      ASSERT_TRUE(g.Feed(paint)) << "paint round " << round;
      ASSERT_TRUE(g.Feed(wheels)) << "wheels round " << round;
    }
    ASSERT_GE(g.Parked(), 3);
    // One sale: into the sell zone until a client has paid, then out again.
    auto* sell = g.line->GetGameObject()->GetComponentInChildren<ShopSellPoint>();
    ASSERT_TRUE(g.WalkAround(sell->GetTransform().Position()));
    const double end = g.world->TimeSinceStart() + 15.0;
    while (g.Shop()->SalesStarted() == 0 && g.world->TimeSinceStart() < end) g.world->Step(LevelDriver::kFrame);
    ASSERT_GT(g.Shop()->SalesStarted(), 0) << "no client paid";
    // Out along the row, away from the money pile, which the worker would take on the way.
    ASSERT_TRUE(g.WalkTo(g.Row()->PlacementSlots().front().Position, 0.4f, 15));
    g.Step(2.0);  // the notes land
    ASSERT_GT(g.PileCoins(), 0);
    // The row full again, so the line stands, then the bunker and the tank topped up, with a
    // stack on the back to end with. The worker goes round by the row, clear of the pile.
    auto viaRow = [&](const LevelDriver::Feed& f) {
      return g.WalkAround(g.Row()->PlacementSlots().front().Position) && g.Feed(f);
    };
    for (int round = 0; round < 8 && g.Row()->FreeCountPlaces() > 0; ++round) {
      ASSERT_TRUE(viaRow(paint));
      ASSERT_TRUE(viaRow(wheels));
    }
    g.Step(5.0);  // the line's last product waits at its last machine
    for (int round = 0; round < 4 && g.Bunker(paint)->LoadedCount() < g.Bunker(paint)->MaxLoadCapacity(); ++round)
      ASSERT_TRUE(viaRow(paint));
    for (int round = 0; round < 4 && g.Bunker(wheels)->LoadedCount() < g.Bunker(wheels)->MaxLoadCapacity(); ++round)
      ASSERT_TRUE(viaRow(wheels));
    ASSERT_TRUE(g.WalkAround(g.Row()->PlacementSlots().front().Position));
    ASSERT_TRUE(g.Load(wheels));
    g.Step(1.0);  // the last part on the stack
    before = Seen::Of(g);
    EXPECT_GT(before.pile, 0) << "nothing on the pile: the check proves nothing";
    EXPECT_GE(before.parked.size(), 2u);
    EXPECT_EQ(before.bunkers["PaintBicycle"], g.Bunker(paint)->MaxLoadCapacity());
    EXPECT_EQ(before.bunkers["WheelBicycle"], g.Bunker(wheels)->MaxLoadCapacity());
    EXPECT_EQ(static_cast<int>(before.carried.size()), static_cast<int>(g.loader->_loadMaxCount));
    std::printf("stopped with %d coins, %d on the pile, %zu parked, paint %d, wheels %d, %zu carried\n", before.coins,
                before.pile, before.parked.size(), before.bunkers["PaintBicycle"], before.bunkers["WheelBicycle"],
                before.carried.size());
    Content::SaveProgress(*g.world);  // the run ends, as the program ends it
  }
  {
    Launch again(data);
    ASSERT_TRUE(again.ok) << again.error;
    again.Step(1.2);  // the line rises and lays out its record
    ASSERT_TRUE(again.line->IsOpened());
    EXPECT_FALSE(again.line->HasStateToRestore());
    const Seen after = Seen::Of(again);
    EXPECT_EQ(after.coins + after.pile, before.coins + before.pile) << "coins plus the pile's value changed";
    EXPECT_EQ(after.pile, before.pile);
    EXPECT_GT(after.notesOnPile, 0) << "the pile is not shown";
    ASSERT_EQ(after.parked.size(), before.parked.size());
    for (const auto& [slot, color] : before.parked) {
      ASSERT_TRUE(after.parked.count(slot)) << "slot " << slot << " empty after the restart";
      EXPECT_LT(glm::distance(after.parked.at(slot), color), 1e-3f) << "slot " << slot << " repainted";
      const WarehoucePlacementSlot& s = again.Row()->PlacementSlots()[static_cast<std::size_t>(slot)];
      AssemblyProduct* p = s.Product.Get();
      EXPECT_TRUE(p->GetGameObject()->ActiveInHierarchy()) << "slot " << slot << " is not shown";
      EXPECT_LT(glm::distance(p->GetTransform().Position(), s.Position), 1e-3f);
      EXPECT_EQ(p->GetTransform().Parent(), nullptr) << "a restored product on the belt would slide with it";
    }
    EXPECT_EQ(after.bunkers, before.bunkers);
    EXPECT_EQ(after.carried, before.carried);
    for (const auto* item : again.loader->LoadedItems()) EXPECT_TRUE(item->GetGameObject()->ActiveInHierarchy());
    // Sold again from where it stood: the worker takes the pile and the coins rise by its value.
    auto* pile = again.line->GetGameObject()->GetComponentInChildren<MoneySensorZone>();
    ASSERT_NE(pile, nullptr);
    const int expected = after.coins + after.pile;
    ASSERT_TRUE(again.WalkAround(pile->GetTransform().Position()));
    again.Step(3.0);
    EXPECT_EQ(again.db->PlayerData().Coins(), expected);
  }
  std::filesystem::remove_all(root);
}

TEST(LineRestart, DamagedRecordsOfALineOrTheWorkerStartWithSafeDefaultsAndAMessage) {
  char tmpl[] = "/tmp/factory-damaged-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, data = root + "/data";
  {
    Launch first(data);  // the other records, as a first start stores them
    ASSERT_TRUE(first.ok) << first.error;
  }
  constexpr int kRoom = -1;  ///< as many notes as the pile keeps at most
  struct Case {
    const char* name;
    std::string line, worker;  ///< the two records' texts
    int parked, paint, wheels, notes, carried;
    const char* message;  ///< a part of what stderr says; empty: nothing is said
  };
  const std::string forty = [] {
    nlohmann::json j;
    j["Carried"] = std::vector<std::string>(40, "WheelBicycle");
    return j.dump();
  }();
  const Case cases[] = {
      {"written before lines kept anything", "", "", 0, 0, 0, 0, 0, ""},
      {"not JSON", "[[[", "{", 0, 0, 0, 0, 0, "the line starts empty"},
      {"text where numbers belong",
       R"({"PileNotes":"many","OwedNotes":null,"Parked":[{"Slot":"first"}],"Bunkers":[{"Item":"PaintBicycle","Count":"full"}]})",
       R"({"Carried":"lots"})", 0, 0, 0, 0, 0, "kept the defaults"},
      {"counts beyond capacity",
       R"({"PileNotes":100000,"OwedNotes":5,"Parked":[{"Slot":0},{"Slot":0},{"Slot":42},{"Slot":1}],)"
       R"("Bunkers":[{"Item":"WheelBicycle","Count":99},{"Item":"PaintBicycle","Count":-4}]})",
       forty, 2, 0, 5, kRoom, 3, "is outside 0.."},
      {"names nothing has", R"({"Bunkers":[{"Item":"Banana","Count":3}]})", R"({"Carried":["Spoon","PaintBicycle"]})", 0, 0,
       0, 0, 1, "Banana"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // A snapshot with the bicycle line open and the two records of this case.
      nlohmann::json factory;
      factory["AssembleLines"] = nlohmann::json::array();
      for (const char* key : {"Bicycle Assembly Line", "Motocycle Assembly Line", "OldCar Assembly Line"})
        factory["AssembleLines"].push_back({{"KeyName", key}, {"IsOpen", std::string(key) == "Bicycle Assembly Line"}});
      nlohmann::json snapshot;
      snapshot["Models"] = nlohmann::json::array({{{"KeyName", "Factory"}, {"Data", factory.dump()}},
                                                  {{"KeyName", "Bicycle Assembly Line"}, {"Data", c.line}},
                                                  {{"KeyName", "Player"}, {"Data", c.worker}}});
      Engine::PrefStore store(data);
      store.Set(GameFramework::GameDataBase::FactoryDataKey, snapshot.dump());
      store.Flush();
    }
    testing::internal::CaptureStderr();
    Launch g(data);
    ASSERT_TRUE(g.ok) << g.error;
    g.Step(1.2);  // the line rises and lays out what it could read
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(g.line->IsOpened());
    EXPECT_EQ(g.Parked(), c.parked);
    EXPECT_EQ(g.Bunker(LevelDriver::FindFeed(g.line, "PaintBicycle"))->LoadedCount(), c.paint);
    EXPECT_EQ(g.Bunker(LevelDriver::FindFeed(g.line, "WheelBicycle"))->LoadedCount(), c.wheels);
    EXPECT_EQ(g.Shop()->PileNotes() + g.Shop()->OwedNotes(), c.notes == kRoom ? g.Shop()->NotesRoom() : c.notes);
    EXPECT_EQ(g.loader->Count(), c.carried);
    if (*c.message) EXPECT_NE(said.find(c.message), std::string::npos) << said;
    else EXPECT_EQ(said.find("record"), std::string::npos) << said;
    // And play goes on: the line builds with what it has.
    g.Step(3.0);
    EXPECT_TRUE(g.line->IsOpened());
    Content::SaveProgress(*g.world);  // the record written back is whole again
    const auto stored = Engine::PrefStore::Shared()->Get(GameFramework::GameDataBase::FactoryDataKey);
    ASSERT_TRUE(stored.has_value());
    const auto back = nlohmann::json::parse(*stored, nullptr, false);
    ASSERT_TRUE(back.is_object());
    for (const auto& m : back["Models"]) {
      if (m["KeyName"] != "Bicycle Assembly Line") continue;
      EXPECT_TRUE(nlohmann::json::parse(m["Data"].get<std::string>(), nullptr, false).is_object()) << m["Data"];
    }
  }
  std::filesystem::remove_all(root);
}
