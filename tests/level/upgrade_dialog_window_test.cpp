// The upgrade dialog in a real window under a virtual X server: the game runs in this process
// with its window on Xvfb, and the mouse (moved and clicked through the X server by xdotool, as
// a player's pointer) closes the new-production popup, steers the worker onto the bicycle
// line's upgrade pad, buys the worker's first upgrade in the dialog that opens, and closes it.
// Skipped when Xvfb, xdotool or a window cannot be had here.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "arcade/actor_stock_items_loader.h"
#include "balance/upgrade_dialog_view.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "content/line_content.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "ui/game_ui.h"
#include "ui/game_ui_presenter.h"
#include "window_session.h"

namespace {

class UpgradeDialogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<WindowSession::Game>(3, [] {});
    if (!game->skip.empty()) GTEST_SKIP() << game->skip;
    ASSERT_TRUE(game->ok) << game->error;
    world = game->world.get();
    factory = world->FindObjectOfType<Factory>();
    worker = game->Worker();
    ASSERT_TRUE(factory && worker);
    ui = world->FindObjectOfType<GameUI::GameUI>(true);
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override { game.reset(); }

  void Frames(int n) { game->Frames(n); }
  void Click(const Engine::Widget* widget) {
    ASSERT_NE(widget, nullptr);
    game->Click(widget);
  }
  glm::vec2 CentreOf(const Engine::Widget* widget) { return game->CentreOf(widget); }
  void ClickAt(glm::vec2 at) { game->ClickAt(at); }
  bool DragTo(glm::vec3 target, float radius = 0.3f, int maxFrames = 1500) { return game->DragTo(target, radius, maxFrames); }

  std::unique_ptr<WindowSession::Game> game;
  Engine::World* world = nullptr;
  Factory* factory = nullptr;
  Engine::Transform* worker = nullptr;
  GameUI::GameUI* ui = nullptr;
};


TEST_F(UpgradeDialogWindow, TheMouseOpensBuysAndClosesTheUpgradeDialogInTheWindow) {
  auto* db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
  ASSERT_NE(db, nullptr);
  factory->BuyLine(0);
  Frames(40);
  NewProductionPopupView* popup = ui->ProductionPopup();
  ASSERT_TRUE(popup->IsShown());
  Engine::Transform* close = popup->_scaleTarget->Find("Close");
  ASSERT_NE(close, nullptr);
  Click(close->GetGameObject()->GetComponent<Engine::Widget>());
  ASSERT_FALSE(popup->IsShown()) << "the popup's close button did not take the click";

  Engine::Transform& line = factory->Line(0)->GetTransform();
  Engine::Transform* pad = line.Find("UpgradePad");
  ASSERT_NE(pad, nullptr);
  const Content::LineLayout& layout = Content::DefaultLineLayout();
  // Along the walkway to a few metres short of the pad, then onto it.
  ASSERT_TRUE(DragTo(line.TransformPoint({(layout.zoneX + layout.stockX) * 0.5f, 0, pad->LocalPosition().z + 2.5f}), 0.5f));
  ASSERT_TRUE(DragTo(pad->Position())) << "the drag did not bring the worker onto the upgrade pad";
  Frames(30);
  auto* dialog = ui->UpgradeDialogView();
  ASSERT_TRUE(dialog->IsShown()) << "standing on the pad did not open the dialog";
  Frames(30);

  auto& rows = dialog->PlayerUpgradePanelView()->UpgradeButtons();
  ASSERT_FALSE(rows.empty());
  const int coins = db->PlayerData().Coins();
  const int price = std::stoi(rows.front()->_upgradePrice->GetText());
  const std::string before = rows.front()->_fieldCurrentValue->GetText();
  Click(rows.front()->_upgradeByCoinsButton->GetGameObject()->GetComponent<Engine::Widget>());
  EXPECT_EQ(db->PlayerData().Coins(), coins - price);
  EXPECT_NE(rows.front()->_fieldCurrentValue->GetText(), before);

  Click(dialog->_closeDialogButton->GetGameObject()->GetComponent<Engine::Widget>());
  EXPECT_FALSE(dialog->IsShown());
}

// The old car line's five rows reach below the worker's two-row card. With the worker's tab in
// front, clicks where the line's "Door bunker" and "Endurance" prices lie buy nothing; brought
// forward, the same spot buys; and once the coins fall short, a click there shakes the row.
TEST_F(UpgradeDialogWindow, TheTabBehindTakesNoClicksAndARefusedClickShakesTheRow) {
  auto* db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
  auto* presenter = GameFramework::GameSystems::SceneServices()->Resolve<GameUI::GameUIPresenter>();
  ASSERT_TRUE(db && presenter);
  const auto* oldCar = Content::Assets()->settings.UpgradeList("OldCar");
  const auto* worker = Content::Assets()->settings.UpgradeList("Player");
  ASSERT_TRUE(oldCar && worker);
  db->PlayerData().SetCoins(1000);
  presenter->OpenUpgradeDialog({worker, oldCar});
  Frames(40);
  auto* dialog = ui->UpgradeDialogView();
  ASSERT_TRUE(dialog->IsShown());
  auto widget = [](const Engine::Component* c) { return c->GetGameObject()->GetComponent<Engine::Widget>(); };

  Click(widget(dialog->_assembleSelect));
  ASSERT_FALSE(dialog->PlayerTabInFront());
  auto& rows = dialog->AssembleUpgradePanelView()->UpgradeButtons();
  ASSERT_EQ(rows.size(), 5u);
  ASSERT_EQ(rows[3]->_fieldName->GetText(), "Door bunker");
  ASSERT_EQ(rows[4]->_fieldName->GetText(), "Endurance");
  Gameplay::Balance::UpgradeButtonView* doors = rows[3];
  const glm::vec2 doorsPrice = CentreOf(widget(doors->_upgradeByCoinsButton));
  const glm::vec2 endurancePrice = CentreOf(widget(rows[4]->_upgradeByCoinsButton));
  const Engine::Rect workerCard = dialog->_playerTab->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect();
  const std::string doorsValue = doors->_fieldCurrentValue->GetText();

  Click(widget(dialog->_playerSelect));
  ASSERT_TRUE(dialog->PlayerTabInFront());
  EXPECT_FALSE(doors->GetGameObject()->ActiveInHierarchy()) << "the line's rows are drawn behind the worker's card";
  EXPECT_GT(endurancePrice.y, workerCard.y + workerCard.h) << "the endurance row is not below the worker's card";
  ClickAt(doorsPrice);
  ClickAt(endurancePrice);
  EXPECT_EQ(db->PlayerData().Coins(), 1000) << "a click bought a row of the tab behind";

  Click(widget(dialog->_assembleSelect));
  const int price = std::stoi(doors->_upgradePrice->GetText());
  ClickAt(doorsPrice);
  EXPECT_EQ(db->PlayerData().Coins(), 1000 - price);
  EXPECT_NE(doors->_fieldCurrentValue->GetText(), doorsValue);

  db->PlayerData().SetCoins(100);
  Frames(2);
  EXPECT_FALSE(doors->_upgradeByCoinsButton->Interactable) << "the row did not follow the coins";
  ClickAt(doorsPrice);
  EXPECT_TRUE(doors->IsShaking()) << "a click on a price out of reach did not shake its row";
  EXPECT_EQ(db->PlayerData().Coins(), 100);
}

}  // namespace
