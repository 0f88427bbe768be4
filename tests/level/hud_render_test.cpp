// The level's HUD drawn offscreen through the real renderer on a portrait phone's screen (540 ×
// 960 and 1080 × 1920) and a landscape one: after the worker has paid the bicycle line through
// the joystick and picked up paint, the coins (top right) and the stage bar (top centre) sit in
// the top 12 % of the screen, the drop button at the lower left, and none of them overlaps
// another; the new-production popup and the upgrade dialog fit the screen. With
// FACTORY_SCREENSHOT_DIR set, each screen is written there as a PNG (the README's pictures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "arcade/actor_stock_items_loader.h"
#include "balance/upgrade_dialog_view.h"
#include "content/game_app.h"
#include "content/line_content.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "level_driver.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "stages/ground_button_buy_controller.h"
#include "ui/game_ui.h"
#include "ui/game_ui_presenter.h"
#include "content/game_assets.h"

namespace {

namespace fs = std::filesystem;
constexpr double kHudFrame = 1.0 / 60.0;

struct HudScreen {
  int w, h;
  const char* name;
};

void PrintTo(const HudScreen& s, std::ostream* os) { *os << s.name; }

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Inside(const Engine::Rect& r, int w, int h) {
  return r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= w + 0.5f && r.y + r.h <= h + 0.5f;
}

class HudRender : public ::testing::TestWithParam<HudScreen> {
 protected:
  void SetUp() override {
    const HudScreen s = GetParam();
    drawn = std::make_unique<LevelDriver::DrawnGame>(s.w, s.h, 1);
    if (!drawn->skip.empty()) GTEST_SKIP() << drawn->skip;
    display = drawn->display.get();
    game = drawn->game.get();
    ASSERT_TRUE(game->ok) << game->error;
    world = game->world.get();
    player = &game->player->GetTransform();
    factory = game->factory;
    ui = world->FindObjectOfType<GameUI::GameUI>(true);
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override { drawn.reset(); }
  void Step(double seconds) { game->Step(seconds); }
  /// The thumb on the joystick in the lower screen, dragged toward `target`.
  bool WalkTo(glm::vec3 target, float radius = 0.3f) { return game->WalkTo(target, radius, 1500 * kHudFrame); }
  /// Draws the current frame; writes it when a screenshot folder is given.
  void Picture(const std::string& what) {
    world->Render();  // the first draw of a text makes its glyphs; the second shows them
    world->Render();
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(display->ReadPixels(rgba, &w, &h));
    std::set<int> colours;  // a drawn frame, not a blank one
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
      colours.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 100u) << what;
    if (const char* dir = std::getenv("FACTORY_SCREENSHOT_DIR"))
      display->SaveScreenshot(std::string(dir) + "/" + what + "-" + GetParam().name + ".png");
  }
  Engine::Rect RectOf(const Engine::Component* c) {
    const auto* w = c->GetGameObject()->GetComponent<Engine::Widget>();
    return w ? w->ScreenRect() : Engine::Rect{};
  }

  std::unique_ptr<LevelDriver::DrawnGame> drawn;
  Engine::Display* display = nullptr;
  LevelDriver::Game* game = nullptr;
  Engine::World* world = nullptr;
  Engine::Transform* player = nullptr;
  Factory* factory = nullptr;
  GameUI::GameUI* ui = nullptr;
};

TEST_P(HudRender, TheHudKeepsItsCornersClearAndEveryDialogFitsTheScreen) {
  const HudScreen s = GetParam();
  const bool portrait = s.h > s.w;
  // Pay the bicycle line with the stick (a picture halfway); the popup announces it.
  GroundButtonBuyController* button = GroundButtonBuyController::Of(factory->Lines()[0].BuyButton());
  ASSERT_TRUE(WalkTo(button->GetTransform().Position()));
  Step(1.6);
  EXPECT_LT(button->Price(), button->StartPrice()) << "no instalment yet";
  Picture("paying");
  for (int f = 0; f < 600 && !factory->Line(0)->IsActive(); ++f) world->Step(kHudFrame);
  ASSERT_TRUE(factory->Line(0)->IsActive());
  Step(1.2);
  NewProductionPopupView* popup = ui->ProductionPopup();
  ASSERT_TRUE(popup->IsShown());
  world->Module<Engine::UiSystem>().Layout();
  EXPECT_TRUE(Inside(RectOf(popup->_scaleTarget->GetGameObject()->GetComponent<Engine::Widget>()), s.w, s.h));
  Picture("popup");
  LevelDriver::CloseProductionPopup(*world);

  // Paint on the worker's back: the whole HUD shows.
  AssemblyLine* line = factory->Line(0);
  const LevelDriver::Feed paint = LevelDriver::FindFeed(line, "PaintBicycle");
  ASSERT_TRUE(paint);
  ASSERT_TRUE(WalkTo(paint.pad->GetTransform().Position()));
  Step(4.0);
  ASSERT_TRUE(WalkTo(player->Position() + glm::vec3(0, 0, -3.0f)));
  Step(0.5);
  GameUI::InGameDialog* hud = ui->IngameDialog();
  world->Module<Engine::UiSystem>().Layout();
  const Engine::Rect coins = RectOf(hud->_coinsView->GetTransform().Parent()->GetGameObject()->GetComponent<Engine::Widget>());
  const Engine::Rect bar = RectOf(hud->_stateProgress);
  const Engine::Rect drop = RectOf(hud->_dropItemsButton);
  ASSERT_TRUE(hud->_dropItemsButton->GetGameObject()->ActiveInHierarchy()) << "the drop button shows while carrying";
  ASSERT_TRUE(hud->_stateProgress->GetGameObject()->ActiveInHierarchy()) << "the stage bar shows once a line is bought";
  for (const Engine::Rect& r : {coins, bar, drop}) EXPECT_TRUE(Inside(r, s.w, s.h));
  EXPECT_FALSE(Overlap(coins, bar)) << "coins and stage bar";
  EXPECT_FALSE(Overlap(coins, drop));
  EXPECT_FALSE(Overlap(bar, drop));
  // The top 12 % (portrait): coins at the right, the bar in the middle; the drop button low left.
  const float top = portrait ? 0.12f * s.h : 0.2f * s.h;
  EXPECT_LE(coins.y + coins.h, top + 0.5f);
  EXPECT_LE(bar.y + bar.h, top + 0.5f);
  EXPECT_GT(coins.x + coins.w * 0.5f, s.w * 0.5f);
  EXPECT_NEAR(bar.x + bar.w * 0.5f, s.w * 0.5f, 1.0f);
  EXPECT_LT(drop.x + drop.w * 0.5f, s.w * 0.5f);
  EXPECT_GT(drop.y, s.h * 0.5f);
  Picture("hud");

  // The upgrade dialog over the line's upgrade pad.
  Engine::Transform* pad = line->GetTransform().Find("UpgradePad");
  ASSERT_NE(pad, nullptr);
  const Content::LineLayout& layout = Content::DefaultLineLayout();
  // Along the walkway to a few metres short of the pad, then onto it.
  ASSERT_TRUE(WalkTo(line->GetTransform().TransformPoint({(layout.zoneX + layout.stockX) * 0.5f, 0, pad->LocalPosition().z + 2.5f}), 0.5f));
  ASSERT_TRUE(WalkTo(pad->Position()));
  Step(1.0);
  auto* dialog = ui->UpgradeDialogView();
  ASSERT_TRUE(dialog->IsShown());
  world->Module<Engine::UiSystem>().Layout();
  EXPECT_TRUE(Inside(RectOf(dialog->_scaleTarget->GetGameObject()->GetComponent<Engine::Widget>()), s.w, s.h));
  for (auto* row : dialog->PlayerUpgradePanelView()->UpgradeButtons())
    EXPECT_TRUE(Inside(RectOf(row), s.w, s.h)) << row->_fieldName->GetText();
  // The close button stays clear of both tab headers, so each can be read and tapped.
  const Engine::Rect closeRect = RectOf(dialog->_closeDialogButton->GetGameObject()->GetComponent<Engine::Widget>());
  EXPECT_TRUE(Inside(closeRect, s.w, s.h));
  for (Engine::Toggle* header : {dialog->_playerSelect, dialog->_assembleSelect})
    EXPECT_FALSE(Overlap(closeRect, RectOf(header->GetGameObject()->GetComponent<Engine::Widget>())))
        << header->GetGameObject()->Name();
  // Coins for the speed step (25) but not the carry step (30): the rows follow at once, one
  // price green and one grey in the picture.
  auto* playerData = GameFramework::GameSystems::Services()->Resolve<GameFramework::PlayerData>();
  ASSERT_NE(playerData, nullptr);
  playerData->SetCoins(28);
  world->Step(kHudFrame);
  // And of the HUD above it: the coins at the top right, the stage bar.
  EXPECT_FALSE(Overlap(closeRect, coins)) << "the close button lies on the coins";
  EXPECT_FALSE(Overlap(closeRect, bar)) << "the close button lies on the stage bar";
  Picture(portrait ? "upgrades" : "dialog");

  // The longest list (the old car line's) fits as well, whichever tab is in front.
  auto* presenter = GameFramework::GameSystems::SceneServices()->Resolve<GameUI::GameUIPresenter>();
  ASSERT_NE(presenter, nullptr);
  const auto* oldCar = Content::Assets()->settings.UpgradeList("OldCar");
  const auto* worker = Content::Assets()->settings.UpgradeList("Player");
  ASSERT_TRUE(oldCar && worker);
  presenter->CloseUpgradeDialog();
  presenter->OpenUpgradeDialog({worker, oldCar});
  dialog->_assembleSelect->SetIsOn(true);  // as a tap on its header does
  Step(1.0);
  world->Module<Engine::UiSystem>().Layout();
  ASSERT_EQ(dialog->AssembleUpgradePanelView()->UpgradeButtons().size(), oldCar->UpgradableFields.size());
  for (auto* row : dialog->AssembleUpgradePanelView()->UpgradeButtons())
    EXPECT_TRUE(Inside(RectOf(row), s.w, s.h)) << row->_fieldName->GetText();
  EXPECT_TRUE(Inside(RectOf(dialog->_assemblyTab->GetGameObject()->GetComponent<Engine::Widget>()), s.w, s.h));
  // The worker's rows, behind, are not drawn.
  for (auto* row : dialog->PlayerUpgradePanelView()->UpgradeButtons())
    EXPECT_FALSE(row->GetGameObject()->ActiveInHierarchy()) << row->_fieldName->GetText();
  Picture("upgrades-line");
}

INSTANTIATE_TEST_SUITE_P(Screens, HudRender,
                         ::testing::Values(HudScreen{540, 960, "540x960"}, HudScreen{1080, 1920, "1080x1920"},
                                           HudScreen{960, 540, "960x540"}),
                         [](const auto& info) { return std::string("Screen") + info.param.name; });

}  // namespace
