// The player's way through the real level, headless with a fixed seed: from a fresh save the
// worker, steered through the on-screen joystick, pays the bicycle line's ground buy button in
// instalments, the line rises and its new-production popup blocks the stick until its close
// button is tapped; the line's products count toward the bicycle stage, and the stage done
// brings up the motorcycle line's button. On a line's upgrade pad the worker opens the upgrade
// dialog; a tap on a row's coins button raises the field, takes the coins, and both survive a
// restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arcade/actor_stock_items_loader.h"
#include "arcade/ground_button.h"
#include "arcade/items_stock.h"
#include "arcade/tools.h"
#include "balance/upgrade_dialog_view.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "content/line_content.h"
#include "factory/assembly_line.h"
#include "factory/assembly_line_controller.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "level_session.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "persistence/save_restore.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "platform/ui/world_label.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/ground_button_buy_view.h"
#include "ui/game_ui.h"
#include "ui/game_ui_presenter.h"
#include "ui/player_upgrade_sensor.h"

namespace {

using LevelTest::kFrame;
using LevelTest::kScreen;

GameFramework::ServiceLocator& Services() { return *GameFramework::GameSystems::Services(); }
std::string Stored(const std::string& key) {
  auto* store = Services().Resolve<GameFramework::ISaveRestore>();
  return store ? store->Load(key) : std::string("(no store)");
}
GameUI::GameUI* Hud(Engine::World& world) { return world.FindObjectOfType<GameUI::GameUI>(true); }

/// A finger tap on the middle of `widget`, as laid out on the screen.
void Tap(Engine::World& world, const Engine::Widget* widget) {
  world.Module<Engine::UiSystem>().Layout();
  const Engine::Rect r = widget->ScreenRect();
  const glm::vec2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  auto& input = world.Module<Engine::Input>();
  input.InjectPointerDown(at);
  world.Step(kFrame);
  input.InjectPointerUp(at);
  world.Step(kFrame);
}
const Engine::Widget* WidgetNamed(Engine::Transform* root, const std::string& path) {
  Engine::Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->GetGameObject()->GetComponent<Engine::Widget>() : nullptr;
}

class Progression : public LevelTest::LevelSession {
 protected:
  void SetUp() override {
    LevelSession::SetUp();
    if (HasFatalFailure()) return;
    db = Services().Resolve<GameFramework::GameDataBase>();
    ASSERT_NE(db, nullptr);
    ASSERT_NE(Hud(*world), nullptr) << "the level has no HUD";
  }
  GroundButtonBuyController* Button(int i) const {
    return GroundButtonBuyController::Of(factory->Lines()[static_cast<std::size_t>(i)].BuyButton());
  }
  std::vector<bool> Visible() const {
    std::vector<bool> v;
    for (int i = 0; i < 3; ++i) v.push_back(Button(i) && Button(i)->GetGameObject()->ActiveInHierarchy());
    return v;
  }

  GameFramework::GameDataBase* db = nullptr;
};

TEST_F(Progression, AFreshSavePaysTheFirstLineInInstalmentsOpensItWithItsPopupAndItsStageBringsTheNextButton) {
  const Content::GameAssets* assets = Content::Assets();
  ASSERT_NE(assets, nullptr);
  const int startCoins = assets->balance.PlayerStartCoins();
  const int price = Button(0)->StartPrice();
  ASSERT_GT(price, 0);
  ASSERT_LE(price, startCoins) << "the first line must be affordable with the start coins";
  EXPECT_EQ(db->PlayerData().Coins(), startCoins);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false})) << "only the first line's button at the start";
  EXPECT_EQ(Stored("BicycleLine"), std::to_string(price));
  auto* view = Button(0)->GetGameObject()->GetComponent<GroundButtonBuyView>();
  ASSERT_TRUE(view && view->PriceView());
  EXPECT_EQ(view->PriceView()->GetText(), "$" + std::to_string(price));

  // Onto the button with the stick; standing there pays in instalments, each one stored.
  AssemblyLine* line = factory->Line(0);
  const glm::vec3 at = Button(0)->GetTransform().Position();
  ASSERT_TRUE(WalkTo(at, 1.0f, 0.3f)) << "the worker did not reach the buy button";
  std::vector<int> prices;
  bool ringFilled = false;
  bool storedEachStep = true;
  const double end = world->TimeSinceStart() + 10.0;
  while (!line->IsActive() && world->TimeSinceStart() < end) {
    world->Step(kFrame);
    ringFilled = ringFilled || view->PriceView()->RingFill > 0.5f;
    const int now = Button(0)->Price();
    if (prices.empty() || prices.back() != now) {
      prices.push_back(now);
      storedEachStep = storedEachStep && Stored("BicycleLine") == std::to_string(now);
      EXPECT_EQ(db->PlayerData().Coins(), startCoins - (price - std::max(now, 0))) << "coins and price move together";
    }
  }
  ASSERT_TRUE(line->IsActive()) << "the line did not open; price left " << Button(0)->Price();
  EXPECT_TRUE(ringFilled) << "the hold ring never filled";
  EXPECT_GE(prices.size(), 5u) << "paid in one go rather than in instalments";
  EXPECT_TRUE(storedEachStep) << "an instalment was not stored under BicycleLine";
  EXPECT_EQ(db->PlayerData().Coins(), startCoins - price);
  EXPECT_EQ(Stored("BicycleLine"), "0");
  EXPECT_EQ(Visible(), (std::vector<bool>{false, false, false}));

  // The popup announces the bicycle and holds the worker still until it is closed.
  NewProductionPopupView* popup = Hud(*world)->ProductionPopup();
  Step(0.5);
  ASSERT_TRUE(popup->IsShown());
  EXPECT_EQ(popup->_productionName->GetText(), "Bicycle");
  const glm::vec3 before = At();
  HoldFor({0, -1}, 1.0f, 1.0);
  EXPECT_LT(glm::distance(before, At()), 0.05f) << "the stick moved the worker under the popup";
  const Engine::Widget* close = WidgetNamed(popup->_scaleTarget, "Close");
  ASSERT_NE(close, nullptr);
  Tap(*world, close);
  EXPECT_FALSE(popup->IsShown());
  HoldFor({0, -1}, 1.0f, 0.5);
  EXPECT_GT(glm::distance(before, At()), 0.5f) << "the stick is still blocked after the popup closed";

  // The bought line is the current stage; its products count toward it.
  EXPECT_EQ(db->StagesData().CurStage, GameStagesType::bicycle);
  GameStageData* bicycle = db->StagesData().GetStageData(GameStagesType::bicycle);
  ASSERT_NE(bicycle, nullptr);
  const int threshold = assets->settings.StagesSettings().Stages.front().ProductCountNextStage;
  ASSERT_GT(threshold, 1);
  bicycle->ProductCount = threshold - 2;  // two bicycles short, to keep the round short
  Step(2.0);                              // the rise
  ASSERT_TRUE(line->IsOpened());
  int built = 0;
  line->LineController()->OnProductBuilt.Add([&built](AssemblyProduct*) { ++built; });
  const LevelDriver::Feed paint = LevelDriver::FindFeed(line, "PaintBicycle");
  const LevelDriver::Feed wheels = LevelDriver::FindFeed(line, "WheelBicycle");
  ASSERT_TRUE(paint && wheels);
  const double feedEnd = world->TimeSinceStart() + 300.0;
  while (built < 2 && world->TimeSinceStart() < feedEnd && !HasFatalFailure()) {
    Feed(paint);
    Feed(wheels);
  }
  ASSERT_GE(built, 2);
  EXPECT_TRUE(bicycle->IsStageDone);
  GameUI::InGameDialog* hud = Hud(*world)->IngameDialog();
  EXPECT_EQ(hud->_stateProgress->TextProgress()->GetText(),
            std::to_string(threshold) + "/" + std::to_string(threshold));

  // The motorcycle line's button comes up after its camera shot, showing its full price.
  Step(6.0);
  EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false}));
  auto* next = Button(1)->GetGameObject()->GetComponent<GroundButtonBuyView>();
  EXPECT_EQ(next->PriceView()->GetText(), "$" + std::to_string(Button(1)->StartPrice()));
}

/// The game booted on a data folder that outlives it, so a second boot is a restart.
struct ProgressionLaunch : LevelDriver::Game {
  explicit ProgressionLaunch(const std::string& dataDir) : Game(5, dataDir) {
    db = ok ? Services().Resolve<GameFramework::GameDataBase>() : nullptr;
    if (ok && !db) {
      ok = false;
      error = "the game has no data base";
    }
  }
  bool WalkTo(glm::vec3 target) { return Game::WalkTo(target, 0.3f, 20); }

  GameFramework::GameDataBase* db = nullptr;
};

TEST(UpgradePad, AnUpgradeBoughtInTheDialogRaisesTheFieldTakesTheCoinsAndSurvivesARestart) {
  char tmpl[] = "/tmp/factory-upgrade-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  const std::string data = root + "/data";
  int coinsAfter = 0;
  float capacityAfter = 0;
  {
    ProgressionLaunch g(data);
    ASSERT_TRUE(g.ok) << g.error;
    g.factory->BuyLine(0);  // the purchase itself is the other test's
    g.Step(2.0);
    NewProductionPopupView* popup = Hud(*g.world)->ProductionPopup();
    ASSERT_TRUE(popup->IsShown());
    Tap(*g.world, WidgetNamed(popup->_scaleTarget, "Close"));
    const int coins = g.db->PlayerData().Coins();
    const float capacity = g.loader->_loadMaxCount;
    Engine::Transform& line = g.factory->Line(0)->GetTransform();
    auto* pad = line.Find("UpgradePad");
    ASSERT_NE(pad, nullptr);
    // Up the walkway past the rearmost stock, then sideways onto the pad behind it.
    const glm::vec3 local = pad->LocalPosition();
    const Content::LineLayout& layout = Content::DefaultLineLayout();
    ASSERT_TRUE(g.WalkTo(line.TransformPoint({(layout.zoneX + layout.stockX) * 0.5f, 0, local.z})));
    ASSERT_TRUE(g.WalkTo(pad->Position())) << "the worker did not reach the upgrade pad";
    g.Step(0.5);
    auto* dialog = Hud(*g.world)->UpgradeDialogView();
    ASSERT_TRUE(dialog->IsShown()) << "standing on the pad did not open the dialog";
    EXPECT_EQ(dialog->PlayerButtonMessage()->GetText(), "Worker");
    EXPECT_EQ(dialog->AssemblyButtonMessage()->GetText(), "Bicycle line");
    g.Step(0.5);  // the card grows in and the rows draw themselves

    // The worker's first row is "Carry" (Player Capacity); its coins button shows the price.
    auto& rows = dialog->PlayerUpgradePanelView()->UpgradeButtons();
    ASSERT_FALSE(rows.empty());
    Gameplay::Balance::UpgradeButtonView* row = rows.front();
    EXPECT_EQ(row->_fieldName->GetText(), "Carry");
    EXPECT_EQ(row->_fieldCurrentValue->GetText(), "3");
    const int price = std::stoi(row->_upgradePrice->GetText());
    ASSERT_LE(price, coins);
    Tap(*g.world, row->_upgradeByCoinsButton->GetGameObject()->GetComponent<Engine::Widget>());
    EXPECT_EQ(g.db->PlayerData().Coins(), coins - price);
    EXPECT_EQ(g.loader->_loadMaxCount, capacity + 1.0f);
    EXPECT_EQ(row->_fieldCurrentValue->GetText(), "4");

    // Closed by its button, and the stick moves the worker again.
    Tap(*g.world, dialog->_closeDialogButton->GetGameObject()->GetComponent<Engine::Widget>());
    EXPECT_FALSE(dialog->IsShown());
    coinsAfter = g.db->PlayerData().Coins();
    capacityAfter = g.loader->_loadMaxCount;
  }
  {
    ProgressionLaunch again(data);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(again.db->PlayerData().Coins(), coinsAfter);
    EXPECT_EQ(again.loader->_loadMaxCount, capacityAfter);
    EXPECT_TRUE(again.factory->Line(0)->IsActive());
  }
  std::filesystem::remove_all(root);
}

}  // namespace

namespace {

/// A floor button of the level: where it is and the line it belongs to (-1: the hall's).
struct Pad {
  std::string name;
  glm::vec3 at;
  int line = -1;
  bool buyButton = false;
};

TEST_F(Progression, EveryPadStandsAtLeastTwoMetresFromEveryPadThatCanShowWithIt) {
  for (int i = 0; i < 3; ++i) game->BuyLine(i);
  Step(2.0);
  std::vector<Pad> pads;
  auto lineOf = [this](Engine::Transform* t) {
    for (int i = 0; i < 3; ++i)
      for (Engine::Transform* p = t; p; p = p->Parent())
        if (p == &factory->Line(i)->GetTransform()) return i;
    return -1;
  };
  std::set<Engine::GameObject*> seen;  // the tools pad is a stock pad too
  auto add = [&](auto& list) {
    for (auto* b : list)
      if (seen.insert(b->GetGameObject()).second)
        pads.push_back({b->GetGameObject()->Name(), b->GetTransform().Position(), lineOf(&b->GetTransform())});
  };
  std::vector<IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>*> stocks;
  std::vector<IdleArcadeFramework::Tools*> tools;
  std::vector<GameUI::UpgradeGroundButton*> upgrades;
  world->FindObjectsOfType(stocks, true);
  world->FindObjectsOfType(tools, true);
  world->FindObjectsOfType(upgrades, true);
  add(stocks);
  add(tools);
  add(upgrades);
  EXPECT_EQ(upgrades.size(), 3u) << "one upgrade pad per line";
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(Button(i), nullptr);
    pads.push_back({Button(i)->GetGameObject()->Name(), Button(i)->GetTransform().Position(), i, true});
  }
  for (std::size_t a = 0; a < pads.size(); ++a)
    for (std::size_t b = a + 1; b < pads.size(); ++b) {
      const Pad& p = pads[a];
      const Pad& q = pads[b];
      // A buy button shows only while its line is closed, when the line's own pads are hidden.
      if ((p.buyButton && q.line == p.line) || (q.buyButton && p.line == q.line)) continue;
      const float d = glm::distance(glm::vec2(p.at.x, p.at.z), glm::vec2(q.at.x, q.at.z));
      EXPECT_GE(d, 2.0f) << p.name << " (line " << p.line << ") and " << q.name << " (line " << q.line << ")";
    }
}

}  // namespace
