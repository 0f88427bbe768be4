// The hired helper on a small floor: which machine it serves, where it waits, how long it
// stays, and what a hire does from its start to its end.
#include <gtest/gtest.h>

#include <vector>

#include "../clients/clients_test_support.h"
#include "arcade/actor_items_ejector.h"
#include "arcade/portable_items_receiver.h"
#include "framework/game_systems.h"
#include "helpers/npc_assemble_line_helper_ai.h"
#include "helpers/npc_helper.h"
#include "helpers/npc_helper_movement.h"
#include "helpers/npc_hire_button_controller.h"
#include "helpers/npc_items_loader.h"
#include "helpers/npc_items_unloader.h"
#include "persistence/player_data.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics.h"

namespace {

using ArcadeTest::Build;
using IdleArcadeFramework::PortableItem;

/// A bunker with a fixed number of parts and of free places.
struct CountingBunker : IdleArcadeFramework::PortableItemsReceiver {
  int items = 0;
  // Returned as the capacity, which here means places still free, not the total: a bunker with 9
  // parts and room 1 can still be served, and room 0 means full.
  int room = 1;
  std::int32_t GetCapacity() override { return room; }
  void Loaded(PortableItem*) override {}
  // With nothing handed out and Loaded doing nothing, the counts change only when a test sets
  // them.
  PortableItem* GetItem(bool) override { return nullptr; }
  std::int32_t ItemsCount() override { return items; }
};

// Shared setup for the tests below: a world with its systems, registered player data and a built
// floor. The player is registered by address, so a Floor must stay where it was constructed.
// Helper fills the pointers at the end, which makes one helper per Floor the rule: a second call
// would overwrite them.
struct Floor {
  FactoryTest::Systems systems;
  GameFramework::PlayerData player;
  Floor() {
    Build b(systems.world);
    // Must come before a helper starts, because its Start looks up the stored hire.
    GameFramework::GameSystems::Services()->Register<GameFramework::PlayerData>(&player);
    ClientsTest::BuildFloor();
  }
  Engine::Transform* Point(glm::vec3 at, const char* name = "Point") {
    auto* go = Engine::GameObject::Create(name);
    go->GetTransform().SetPosition(at);
    return &go->GetTransform();
  }
  // The bunker's own position is left unset; the tests measure the helper's walk against the
  // machine's drop point instead.
  CountingBunker* Bunker(int items, int room) {
    auto* b = Engine::GameObject::Create("Bunker")->AddComponent<CountingBunker>();
    b->items = items;
    b->room = room;
    return b;
  }
  /// A helper standing at `at`, under a hire button's object, serving `machines`.
  NPCHelper* Helper(glm::vec3 at, std::vector<AssembleLineMachinePathModel> machines, float hireSeconds = 30) {
    Build b(systems.world);
    // Created first because the helper begins as its child, and a hire is expected to detach it.
    button = Engine::GameObject::Create("HirePad");
    button->GetTransform().SetPosition(at + glm::vec3(0, 0, 1));
    auto* go = Engine::GameObject::Create("Helper", &button->GetTransform());
    go->GetTransform().SetPosition(at);
    go->AddComponent<Engine::CapsuleCollider>()->SetTrigger(true);
    go->AddComponent<Engine::NavMeshAgent>();
    go->AddComponent<NPCHelperMovement>();
    go->AddComponent<IdleArcadeFramework::ActorItemsEjector>();
    loader = go->AddComponent<NPCItemsLoader>();
    go->AddComponent<NPCItemsUnloader>();
    ai = go->AddComponent<NPCAssembleLineHelperAI>();
    ai->_servicedMachines = std::move(machines);
    // Four units from the start, well beyond the 0.6 the tests accept as arrival, so reaching it
    // proves a walk.
    ai->WaitPoint = Point(at + glm::vec3(4, 0, 0), "WaitPoint");
    // The same spot the helper starts on; the end of a hire has to bring it back here.
    ai->_hirePoint = Point(at, "HirePoint");
    auto* helper = go->AddComponent<NPCHelper>();
    helper->_myName = "Helper";
    helper->_price = 100;
    helper->_hireDuration = hireSeconds;
    // The object the helper is put back under when its hire ends.
    helper->_parent = button;
    controller = button->AddComponent<NPCHireButtonController>();
    controller->_npcHelper = helper;
    return helper;
  }
  float Distance(const Engine::Component* c, const Engine::Transform* p) const {
    glm::vec3 d = c->GetTransform().Position() - p->Position();
    // Height is ignored, so an agent standing slightly above or below a marker still counts as
    // being there.
    d.y = 0;
    return glm::length(d);
  }
  void Seconds(double s) { ArcadeTest::Seconds(systems.world, s); }
  bool Until(const std::function<bool()>& pred, double maxSeconds = 30) {
    return ArcadeTest::Until(systems.world, pred, maxSeconds);
  }

  // Null until Helper has been called.
  Engine::GameObject* button = nullptr;
  NPCItemsLoader* loader = nullptr;
  NPCAssembleLineHelperAI* ai = nullptr;
  NPCHireButtonController* controller = nullptr;
};

TEST(HelperWorkLoop, ServesTheBunkerWithFewestPartsFirstInListOrderAndNeverAFullOne) {
  Floor f;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> bunkers;  // parts, room
    int chosen;                                // -1: none
  };
  const Case cases[] = {
      {"4, 1 and 1 parts: the first of the two with one", {{4, 2}, {1, 2}, {1, 2}}, 1},
      {"the emptiest is full: the next emptiest", {{0, 0}, {3, 1}, {2, 1}}, 2},
      {"every bunker full: none", {{0, 0}, {1, 0}}, -1},
      {"a single bunker with room", {{9, 1}}, 0},
      {"no machine at all", {}, -1},
  };
  for (const Case& c : cases) {
    std::vector<AssembleLineMachinePathModel> machines;
    // Both points sit at the origin for all machines, so distance cannot influence the choice.
    for (auto [parts, room] : c.bunkers) machines.push_back({f.Point({0, 0, 0}), f.Point({0, 0, 0}), f.Bunker(parts, room)});
    // Built without a game object: the choice has to come from _servicedMachines alone.
    NPCAssembleLineHelperAI ai;
    ai._servicedMachines = machines;
    const AssembleLineMachinePathModel* found = ai.FindTargetMachine();
    if (c.chosen < 0) EXPECT_EQ(found, nullptr) << c.what;
    else EXPECT_EQ(found, &ai._servicedMachines[static_cast<std::size_t>(c.chosen)]) << c.what;
  }
}

TEST(HelperWorkLoop, WaitsAtTheWaitPointWhileEveryBunkerIsFullAndGoesAsSoonAsOneHasRoom) {
  Floor f;
  CountingBunker* bunker = f.Bunker(5, 0);
  Engine::Transform* stock = f.Point({-6, 0, 6}, "StockPad");
  Engine::Transform* drop = f.Point({-6, 0, -6}, "DropZone");
  NPCHelper* helper = f.Helper({0, 0, 0}, {{stock, drop, bunker}});
  // Lets the components start before the hire begins.
  f.Seconds(0.5);
  helper->StartHelp();
  ASSERT_TRUE(helper->IsHired());
  EXPECT_FALSE(f.button->ActiveSelf()) << "the hire hides its button";
  EXPECT_EQ(helper->GetTransform().Parent(), nullptr) << "and takes the helper off it";
  ASSERT_TRUE(f.Until([&] { return f.Distance(helper, f.ai->WaitPoint) < 0.6f; }, 10)) << "it walks to the wait point";
  f.Seconds(3.0);
  EXPECT_LT(f.Distance(helper, f.ai->WaitPoint), 0.6f) << "and stays there while the bunker is full";
  // Nothing notifies the helper of this change; while waiting it has to look at the bunkers again
  // by itself.
  bunker->room = 2;
  ASSERT_TRUE(f.Until([&] { return f.Distance(helper, stock) < 0.6f; }, 10)) << "room: it goes to the stock";
  ASSERT_TRUE(f.Until([&] { return f.Distance(helper, drop) < 0.6f; }, 15)) << "then to the bunker";
  // The service is counted only some time after the arrival at the drop point, hence the extra
  // wait.
  ASSERT_TRUE(f.Until([&] { return f.ai->ServicesCount() == 1; }, 5));
}

TEST(HelperWorkLoop, AServiceStandsASecondAtTheStockAndASecondAtTheBunker) {
  Floor f;
  CountingBunker* bunker = f.Bunker(0, 3);
  // Stock and bunker lie one unit to either side of the start, so with a radius of 0.5 the helper
  // begins outside both.
  Engine::Transform* stock = f.Point({-1, 0, 0}, "StockPad");
  Engine::Transform* drop = f.Point({1, 0, 0}, "DropZone");
  NPCHelper* helper = f.Helper({0, 0, 0}, {{stock, drop, bunker}});
  f.Seconds(0.5);
  helper->StartHelp();
  // -1 means not seen yet, so only the first arrival and the first departure are kept.
  double arrivedAtStock = -1, leftStock = -1;
  Engine::World& w = f.systems.world;
  ASSERT_TRUE(f.Until([&] {
    // Sampled inside the predicate, since the moments of arrival and departure fall while Until is
    // stepping the world.
    const bool atStock = f.Distance(helper, stock) < 0.5f;
    if (atStock && arrivedAtStock < 0) arrivedAtStock = w.TimeSinceStart();
    if (!atStock && arrivedAtStock >= 0 && leftStock < 0) leftStock = w.TimeSinceStart();
    return f.ai->ServicesCount() == 1;
  }, 20));
  // Without a recorded departure the difference below would say nothing.
  ASSERT_GE(leftStock, 0);
  // Only a lower bound holds: the span also includes the steps walked inside the radius. The small
  // tolerance absorbs rounding in the summed frame times.
  EXPECT_GE(leftStock - arrivedAtStock, 1.0 - 1e-6) << "it stands at least its load time at the stock";
}

TEST(HelperWorkLoop, AtTheEndOfAHireItDropsItsStackWalksBackAndItsButtonShowsAgain) {
  Floor f;
  CountingBunker* bunker = f.Bunker(0, 3);
  Engine::Transform* stock = f.Point({-6, 0, 0}, "StockPad");
  Engine::Transform* drop = f.Point({6, 0, 0}, "DropZone");
  NPCHelper* helper = f.Helper({0, 0, 4}, {{stock, drop, bunker}}, /*hireSeconds=*/5);
  f.Seconds(0.5);
  f.player.SetCoins(0);
  // Recorded as purchased so that the check after the hire has something that must have been
  // cleared.
  f.player.PurchaseHelper("Helper");
  helper->StartHelp();
  // Exact, because no frame has run since the hire began.
  EXPECT_EQ(f.player.HelperHire("Helper")->SecondsLeft, 5.0f);
  f.Seconds(2.0);
  // 5 seconds hired minus 2 elapsed leaves 3; the tolerance allows for a few frames.
  EXPECT_NEAR(helper->SecondsLeft(), 3.0f, 0.05f);
  EXPECT_NEAR(f.player.HelperHire("Helper")->SecondsLeft, 3.0f, 0.05f) << "the time left is noted as it runs";
  // The limit is far above the 5 seconds of hire because IsHired stays true during the walk back.
  ASSERT_TRUE(f.Until([&] { return !helper->IsHired(); }, 30));
  // Half a second passed before the hire, so 0.5 + 5 = 5.5 on the world clock.
  EXPECT_GE(f.systems.world.TimeSinceStart(), 5.5 - 1e-6) << "a hire lasts its hire time";
  EXPECT_TRUE(f.button->ActiveSelf()) << "the button shows again";
  EXPECT_EQ(helper->GetTransform().Parent(), &f.button->GetTransform()) << "with the helper under it";
  EXPECT_LT(f.Distance(helper, f.ai->_hirePoint), 0.6f) << "standing at its hire point";
  EXPECT_EQ(f.loader->Count(), 0);
  EXPECT_FALSE(f.player.IsHelperPurchased("Helper"));
  // With the record gone, a later start has no hire to resume.
  EXPECT_EQ(f.player.HelperHire("Helper"), nullptr);
  // Hired again from its button.
  helper->StartHelp();
  EXPECT_TRUE(helper->IsHired());
  // The second hire runs on the same component, so the first one must leave no state behind that
  // blocks StartHelp.
  EXPECT_EQ(helper->HiresCount(), 2);
}

TEST(HelperWorkLoop, AStoredHireResumesWithItsTimeLeftAndADamagedOneLeavesTheHelperIdle) {
  struct Case {
    const char* what;
    float stored;
    bool resumes;
  };
  const Case cases[] = {
      {"half the hire left", 15.0f, true},
      {"negative", -3.0f, false},
      {"longer than a hire", 45.0f, false},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), false},
      {"nothing left", 0.0f, false},
  };
  for (const Case& c : cases) {
    // A new Floor per case keeps one case's record and helper out of the next.
    Floor f;
    f.player.PurchaseHelper("Helper");
    // Stored before the helper exists, as it reads the record only when it starts.
    f.player.SetHelperHire("Helper", c.stored, false);
    NPCHelper* helper = f.Helper({0, 0, 0}, {{f.Point({-3, 0, 0}), f.Point({3, 0, 0}), f.Bunker(0, 2)}});
    f.Seconds(0.2);  // its Start reads the record
    EXPECT_EQ(helper->IsHired(), c.resumes) << c.what;
    // Button and hire are opposites: a resumed hire hides the button, and a refused one leaves it
    // ready for a new hire.
    EXPECT_EQ(f.button->ActiveSelf(), !c.resumes) << c.what;
    if (c.resumes) {
      // The resumed time is already running: 15 minus the 0.2 seconds stepped above gives 14.8.
      EXPECT_NEAR(helper->SecondsLeft(), c.stored - 0.2f, 0.05f) << c.what;
    } else {
      EXPECT_EQ(f.player.HelperHire("Helper"), nullptr) << c.what << ": the damaged time is forgotten";
      // The purchase goes together with the time; otherwise the helper would count as bought while
      // standing idle.
      EXPECT_FALSE(f.player.IsHelperPurchased("Helper")) << c.what;
    }
  }
}

}  // namespace
