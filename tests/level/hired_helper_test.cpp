// A hired helper in the real level: hired on its pad through the dialog's "Hire" button, it
// alone keeps the bicycle line's bunkers and tank supplied while the worker stands still, the
// line keeps building, and at the end of the hire it drops its stack, walks back to its pad,
// which shows again. A hire that is running when the game is quit goes on after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "arcade/portable_items_receiver.h"
#include "clients/products_shop.h"
#include "clients/shop_sell_point.h"
#include "factory/assembly_line_controller.h"
#include "framework/game_systems.h"
#include "helpers/hire_helper_dialog_view.h"
#include "helpers/npc_assemble_line_helper_ai.h"
#include "helpers/npc_helper.h"
#include "helpers/npc_hire_button.h"
#include "helpers/npc_items_loader.h"
#include "level_driver.h"
#include "persistence/game_data_base.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"

namespace {

using LevelDriver::Game;
using LevelDriver::kFrame;

GameFramework::PlayerData& Player() {
  return GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>()->PlayerData();
}

/// The bicycle line's hire pad (the first line's, in the line's own space).
NPCHireButton* BicyclePad(Game& g) {
  std::vector<NPCHireButton*> pads;
  g.world->FindObjectsOfType(pads, true);
  AssemblyLine* bicycle = g.factory->Line(0);
  for (NPCHireButton* p : pads)
    if (p->GetGameObject()->GetComponentInParent<AssemblyLine>() == bicycle) return p;
  return nullptr;
}

/// Walks to `place` along the navigation mesh's path, corner by corner, with the stick.
bool WalkAround(Game& g, glm::vec3 place) {
  std::vector<glm::vec3> corners;
  auto& nav = g.world->Module<Engine::NavMeshWorld>();
  if (nav.IsBuilt() && nav.CalculatePath(g.At(), place, corners))
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
      if (!g.WalkTo(corners[i], 0.4f, 15)) return false;
  return g.WalkTo(place, 0.3f, 15);
}

/// A finger tap on the middle of `button`, as laid out on the screen.
void Tap(Game& g, Engine::Button* button) {
  g.world->Module<Engine::UiSystem>().Layout();
  const glm::vec2 at = button->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect().Center();
  auto& input = g.world->Module<Engine::Input>();
  input.InjectPointerDown(at);
  g.world->Step(kFrame);
  input.InjectPointerUp(at);
  g.world->Step(kFrame);
}

/// Opens the bicycle line, walks onto its hire pad with coins enough and taps "Hire" in the
/// dialog that opens. Returns the helper, hired.
NPCHelper* HireOnThePad(Game& g, int coins) {
  g.BuyLine(0);
  g.Step(1.0);
  Player().SetCoins(coins);
  NPCHireButton* pad = BicyclePad(g);
  EXPECT_NE(pad, nullptr);
  if (!pad) return nullptr;
  NPCHelper* helper = pad->Controller()->Helper();
  EXPECT_TRUE(g.WalkTo(pad->GetTransform().Position(), 0.3f, 30));
  auto* dialog = g.world->FindObjectOfType<HireHelperDialogView>(true);
  for (int i = 0; i < 240 && !dialog->IsShown(); ++i) g.world->Step(kFrame);
  EXPECT_TRUE(dialog->IsShown()) << "standing on the hire pad opens its dialog";
  g.Step(0.6);  // it grows in
  Tap(g, dialog->_hireButton);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_TRUE(helper->IsHired());
  return helper;
}

TEST(HiredHelper, AloneKeepsTheBicycleLineSuppliedForItsWholeHireThenWalksBackToItsPad) {
  Game g(7);
  ASSERT_TRUE(g.ok) << g.error;
  NPCHelper* helper = HireOnThePad(g, 400);
  ASSERT_NE(helper, nullptr);
  ASSERT_TRUE(helper->IsHired());
  EXPECT_EQ(Player().Coins(), 400 - helper->Price());
  NPCHireButton* pad = BicyclePad(g);
  EXPECT_FALSE(pad->GetGameObject()->ActiveInHierarchy()) << "a hired helper's pad hides";

  // The worker walks to the line's sell zone and stands still there from now on: it fetches
  // no part, and the products it sells free the parking row so that the line never waits on it.
  auto* sellPoint = g.factory->Line(0)->GetGameObject()->GetComponentInChildren<ShopSellPoint>();
  ASSERT_NE(sellPoint, nullptr);
  ASSERT_TRUE(WalkAround(g, sellPoint->GetTransform().Position()));
  const glm::vec3 standing = g.At();
  const AssemblyLineController* line = g.factory->Line(0)->LineController();
  auto* ai = helper->GetComponent<NPCAssembleLineHelperAI>();
  const int builtAtHire = line->BuiltCount();

  // Over the hire, every bunker and tank it serves gets parts from it again and again: none
  // stands empty for long, and the line builds.
  std::vector<double> emptySince(ai->_servicedMachines.size(), -1.0), longestEmpty(ai->_servicedMachines.size(), 0.0);
  const double hireEnd = g.world->TimeSinceStart() + helper->SecondsLeft();
  const double settle = g.world->TimeSinceStart() + 40.0;  // its first round to every bunker
  while (g.world->TimeSinceStart() < hireEnd - 0.5) {
    g.Step(1.0);
    const double now = g.world->TimeSinceStart();
    for (std::size_t i = 0; i < ai->_servicedMachines.size(); ++i) {
      const bool empty = ai->_servicedMachines[i].UnloadReceiver->ItemsCount() == 0;
      if (!empty || now < settle) emptySince[i] = -1;
      else if (emptySince[i] < 0) emptySince[i] = now;
      else longestEmpty[i] = std::max(longestEmpty[i], now - emptySince[i]);
    }
  }
  EXPECT_TRUE(helper->IsHired());
  EXPECT_LT(glm::distance(g.At(), standing), 0.05f) << "the worker stood still";
  for (std::size_t i = 0; i < longestEmpty.size(); ++i) EXPECT_LT(longestEmpty[i], 30.0) << "station " << i << " stood empty";
  EXPECT_GE(ai->ServicesCount(), 10) << "the helper served the line's stations";
  const int built = line->BuiltCount() - builtAtHire;
  EXPECT_GE(built, 10) << "the line kept building on the helper's parts alone";

  // The end: the stack dropped, the walk back, the pad on show again.
  g.Step(1.0);
  auto* loader = helper->GetComponent<NPCItemsLoader>();
  EXPECT_EQ(loader->Count(), 0) << "the stack is dropped when the hire ends";
  for (int i = 0; i < 60 * 30 && helper->IsHired(); ++i) g.world->Step(kFrame);
  EXPECT_FALSE(helper->IsHired()) << "the helper walked back";
  EXPECT_TRUE(pad->GetGameObject()->ActiveInHierarchy()) << "its pad shows again";
  EXPECT_LT(glm::distance(helper->GetTransform().Position(), ai->_hirePoint->Position()), 0.8f);
  EXPECT_EQ(helper->GetTransform().Parent(), &pad->GetTransform());
}

TEST(HiredHelper, ARunningHireGoesOnAfterARestartOnTheSameDataFolder) {
  char tmpl[] = "/tmp/factory-hire-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  const std::string data = root + "/data";
  float leftAtQuit = 0;
  {
    Game g(7, data);
    ASSERT_TRUE(g.ok) << g.error;
    NPCHelper* helper = HireOnThePad(g, 400);
    ASSERT_NE(helper, nullptr);
    g.Step(30.0);
    leftAtQuit = helper->SecondsLeft();
    ASSERT_GT(leftAtQuit, 100.0f);
    ASSERT_TRUE(g.WalkTo(g.At() + glm::vec3(0, 0, 3), 0.4f, 5));  // a little more play, then quit
  }
  {
    Game g(7, data);
    ASSERT_TRUE(g.ok) << g.error;
    g.Step(2.0);
    NPCHireButton* pad = BicyclePad(g);
    ASSERT_NE(pad, nullptr);
    NPCHelper* helper = pad->Controller()->Helper();
    ASSERT_TRUE(helper->IsHired()) << "the hire goes on after the restart";
    // Stored every few seconds: at most that much of the hire is played twice, none is lost.
    EXPECT_LE(helper->SecondsLeft(), leftAtQuit + helper->_storeInterval);
    EXPECT_GT(helper->SecondsLeft(), leftAtQuit - 12.0f);
    EXPECT_FALSE(pad->GetGameObject()->ActiveInHierarchy());
    auto* ai = helper->GetComponent<NPCAssembleLineHelperAI>();
    g.Step(40.0);
    EXPECT_GE(ai->ServicesCount(), 1) << "the resumed helper is back at work";
  }
  std::filesystem::remove_all(root);
}

}  // namespace
