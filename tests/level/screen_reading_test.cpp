// Reading the level's screen at 540 × 960, as a new player does: world labels are whole and
// clear of the HUD over a round of play, the pick-up and drop pads wear signs that point their
// own way up the screen, the upgrade pad has nothing tall between it and the camera, each stage
// shows a product icon, and a stage done is marked once. With a GL context (offscreen) the
// rings and the stage-done moment are also drawn; with FACTORY_SCREENSHOT_DIR set they are
// written there as PNGs (docs/rings-540x960.png, docs/stage-done-540x960.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arcade/items_stock.h"
#include "arcade/tools.h"
#include "clients/shop_sell_point.h"
#include "content/game_app.h"
#include "content/game_assets.h"
#include "content/line_content.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "framework/game_systems.h"
#include "framework/ui_kit.h"
#include "level_driver.h"
#include "persistence/game_data_base.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/display.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/confetti.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_label.h"
#include "stages/game_stages.h"
#include "ui/game_ui.h"

namespace {

namespace fs = std::filesystem;
using LevelDriver::Game;
constexpr int kW = 540, kH = 960;

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// Booted with a 540 × 960 camera, the bicycle line bought and its popup closed.
struct Level {
  Game g{3};
  GameUI::GameUI* ui = nullptr;
  explicit operator bool() const { return g.ok && ui; }
  Level() {
    if (!g.ok) return;
    if (Engine::Camera* cam = Engine::Camera::Main()) cam->SetViewportSize(kW, kH);
    g.BuyLine(0);
    g.Step(0.5);
    ui = g.world->FindObjectOfType<GameUI::GameUI>(true);
  }
  Engine::Rect Screen(glm::vec3 world) const {
    bool front = false;
    const glm::vec2 p = g.world->Module<Engine::UiSystem>().Project(world, &front);
    return front ? Engine::Rect{p.x, p.y, 0, 0} : Engine::Rect{-1e6f, -1e6f, 0, 0};
  }
  /// Screen bounds of a world box (centre, full size).
  Engine::Rect ScreenBox(glm::vec3 c, glm::vec3 size) const {
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner = c + size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      const Engine::Rect p = Screen(corner);
      lo = glm::min(lo, glm::vec2(p.x, p.y));
      hi = glm::max(hi, glm::vec2(p.x, p.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

// Every frame of a walk round the bicycle line (stocks, drop zones, upgrade pad, shop, tools)
// with paint on the back, each label with text is either drawn whole inside the screen, below
// the HUD's top 12 % and off the drop button, or not drawn at all.
TEST(ScreenReading, WorldLabelsStayWholeAndClearOfTheHudOverARound) {
  Level level;
  ASSERT_TRUE(level) << level.g.error;
  Game& g = level.g;
  AssemblyLine* line = g.factory->Line(0);
  const LevelDriver::Feed paint = LevelDriver::FindFeed(line, "PaintBicycle");
  const LevelDriver::Feed wheels = LevelDriver::FindFeed(line, "WheelBicycle");
  ASSERT_TRUE(paint && wheels);
  Engine::Transform* upgrade = line->GetTransform().Find("UpgradePad");
  Engine::Transform* sell = line->GetTransform().Find("ShopSellPoint");
  ASSERT_TRUE(upgrade && sell);
  GameUI::InGameDialog* hud = level.ui->IngameDialog();
  auto& uiSystem = g.world->Module<Engine::UiSystem>();
  // The HUD's panels are opaque: nothing of the hall shows through them.
  auto* bar = hud->_stateProgress->GetGameObject()->GetComponent<Engine::Image>();
  auto* coins = hud->_coinsView->GetTransform().Parent()->GetGameObject()->GetComponent<Engine::Image>();
  EXPECT_FLOAT_EQ(bar->Color.a, 1.0f);
  EXPECT_FLOAT_EQ(coins->Color.a, 1.0f);

  std::vector<Engine::WorldLabel*> labels;
  int checks = 0, drawn = 0, hidden = 0;
  std::set<std::string> faults;
  auto check = [&] {
    uiSystem.Layout();
    labels.clear();
    g.world->FindObjectsOfType(labels, false);
    const float band = 0.12f * kH;
    const bool dropShown = hud->DropButtonShown();
    const Engine::Rect drop = hud->_dropItemsButton->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect();
    for (Engine::WorldLabel* l : labels) {
      if (!l->IsActiveAndEnabled() || l->GetText().empty()) continue;
      ++checks;
      Engine::Rect box;
      if (!l->Placement(box)) {
        ++hidden;
        continue;
      }
      ++drawn;
      const std::string what = l->GetGameObject()->Name() + " \"" + l->GetText() + "\"";
      if (box.x < 0 || box.y < 0 || box.x + box.w > kW || box.y + box.h > kH) faults.insert(what + " cut by the edge");
      if (box.y < band) faults.insert(what + " under the top band at y " + std::to_string(box.y));
      if (dropShown && Overlap(box, drop)) faults.insert(what + " under the drop button");
    }
  };
  auto walk = [&](glm::vec3 to) {
    auto& input = g.world->Module<Engine::Input>();
    const glm::vec2 centre{kW * 0.5f, kH * 0.75f};
    input.InjectPointerDown(centre);
    for (int f = 0; f < 900; ++f) {
      glm::vec3 d = to - g.At();
      d.y = 0;
      if (glm::length(d) < 0.4f) break;
      const glm::vec2 dir = glm::normalize(glm::vec2(d.x, d.z));
      input.InjectPointerMove(centre + glm::vec2(dir.x, -dir.y) * 120.0f);
      g.world->Step(LevelDriver::kFrame);
      if (f % 4 == 0) check();
    }
    input.InjectPointerUp(centre);
    g.world->Step(LevelDriver::kFrame);
    check();
  };
  walk(paint.pad->GetTransform().Position());
  ASSERT_TRUE(g.StandUntilCarrying(2, 10));
  check();
  walk(wheels.pad->GetTransform().Position());
  walk(upgrade->Position() + glm::vec3(2.5f, 0, 0));
  walk(wheels.bunker->GetTransform().Position() + glm::vec3(0, 0, -3.0f));
  walk(sell->Position() + glm::vec3(0, 0, 3.0f));
  walk(g.world->Find("Stock FixTools")->GetTransform().Position() + glm::vec3(0, 0, -2.5f));
  walk(paint.bunker->GetTransform().Position());
  for (const std::string& f : faults) ADD_FAILURE() << f;
  EXPECT_GT(drawn, 200) << "labels seen drawn";
  EXPECT_GT(hidden, 0) << "some labels went under the HUD or off the screen on the way";
  EXPECT_GT(checks, drawn);
}

// Stock pads (and the tool stock's) show a pile with an arrow going up the screen; drop zones
// an arrow coming down into a tray: the chevron is above the sign's middle on a pick-up pad
// and below it on a drop pad, on every line (turned half round in the hall).
TEST(ScreenReading, PickUpAndDropPadsWearSignsPointingTheirOwnWay) {
  Level level;
  ASSERT_TRUE(level) << level.g.error;
  Game& g = level.g;
  for (int i = 0; i < 3; ++i) g.factory->BuyLine(i), LevelDriver::CloseProductionPopup(*g.world);
  g.Step(0.5);
  std::vector<Engine::GameObject*> signs;
  std::vector<Engine::Transform*> pads;
  int takes = 0, gives = 0;
  std::vector<IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>*> stockPads;
  g.world->FindObjectsOfType(stockPads, true);
  std::vector<IdleArcadeFramework::Tools*> toolPads;
  g.world->FindObjectsOfType(toolPads, true);
  std::vector<IdleArcadeFramework::PortableItemUnloadedZone*> zones;
  g.world->FindObjectsOfType(zones, true);
  // Whether a pad's chevron points up the screen (world +z, the way the camera looks): its
  // right arm runs down to the right from the tip when it does.
  auto chevronAbove = [&](Engine::Transform* pad, bool* found) {
    Engine::Transform* icon = pad->Find("GroundPad") ? pad->Find("GroundPad")->Find("Icon") : nullptr;
    Engine::Transform* right = nullptr;
    for (int k = 0; icon && k < icon->ChildCount(); ++k) {
      Engine::Transform* part = icon->GetChild(k);
      if (part->GetGameObject()->Name() != "Chevron") continue;
      if (!right || part->Position().x > right->Position().x) right = part;
    }
    *found = right != nullptr;
    if (!right) return false;
    const glm::vec3 axis = right->Rotation() * glm::vec3(0, 0, 1);
    return axis.x * axis.z < 0;
  };
  for (auto* p : stockPads) {
    bool found = false;
    EXPECT_TRUE(chevronAbove(&p->GetTransform(), &found)) << p->GetGameObject()->Name();
    EXPECT_TRUE(found) << p->GetGameObject()->Name() << " has no sign";
    takes += found;
  }
  for (auto* p : toolPads) {
    bool found = false;
    EXPECT_TRUE(chevronAbove(&p->GetTransform(), &found)) << "tools pad";
    takes += found;
  }
  for (auto* z : zones) {
    bool found = false;
    EXPECT_FALSE(chevronAbove(&z->GetTransform(), &found)) << z->GetGameObject()->Name();
    EXPECT_TRUE(found) << z->GetGameObject()->Name() << " has no sign";
    gives += found;
  }
  EXPECT_GE(takes, 10);  // 2 + 3 + 4 stocks and the tools
  EXPECT_GE(gives, 9);
  // Nothing is parked yet: each shop's sell pad shows dimmed, its bright marker waits.
  std::vector<ShopSellPoint*> sellPoints;
  g.world->FindObjectsOfType(sellPoints, true);
  ASSERT_EQ(sellPoints.size(), 3u);
  for (ShopSellPoint* sp : sellPoints) {
    Engine::Transform* dim = sp->GetTransform().Find("SellPadDimmed");
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->GetGameObject()->ActiveInHierarchy());
    ASSERT_NE(sp->_sensorView, nullptr);
    EXPECT_FALSE(sp->_sensorView->ActiveSelf());
  }
}

// With the worker at each stock pad of each line, the upgrade pad's disc is clear of the
// screen bounds of every stock pile and machine that stands nearer the camera.
TEST(ScreenReading, NoStockOrMachineStandsBetweenTheCameraAndTheUpgradePad) {
  Level level;
  ASSERT_TRUE(level) << level.g.error;
  Game& g = level.g;
  for (int i = 1; i < 3; ++i) g.factory->BuyLine(i), LevelDriver::CloseProductionPopup(*g.world);
  glm::vec3 lastFront{0};
  for (int i = 0; i < 3; ++i) {
    AssemblyLine* line = g.factory->Line(i);
    Engine::Transform* pad = line->GetTransform().Find("UpgradePad");
    ASSERT_NE(pad, nullptr);
    std::vector<Engine::Transform*> tall;
    for (int k = 0; k < line->GetTransform().ChildCount(); ++k) {
      Engine::Transform* c = line->GetTransform().GetChild(k);
      const std::string& name = c->GetGameObject()->Name();
      if (name.rfind("Stock ", 0) == 0) tall.push_back(c);
    }
    std::vector<IdleArcadeFramework::GroundButton<IdleArcadeFramework::ItemsStock>*> stockPads;
    line->GetGameObject()->GetComponentsInChildren(stockPads);
    ASSERT_FALSE(tall.empty());
    const Content::LineLayout& layout = Content::DefaultLineLayout();
    const float walkwayX = (layout.zoneX + layout.stockX) * 0.5f;
    // In at the front of the line's walkway (the street side), then to each stock's pad.
    const glm::vec3 front = line->GetTransform().TransformPoint({walkwayX, 0, layout.lastStationZ + 3.0f});
    if (i > 0) { ASSERT_TRUE(g.WalkTo(lastFront, 0.5f, 40)) << "back out of line " << i - 1; }
    lastFront = front;
    ASSERT_TRUE(g.WalkTo(front, 0.5f, 40)) << "line " << i << " stuck at " << g.At().x << ", " << g.At().z
                                           << " on the way to " << front.x << ", " << front.z;
    for (auto* stand : stockPads) {
      ASSERT_TRUE(g.WalkTo(stand->GetTransform().Position(), 0.4f, 30)) << "line " << i;
      g.Step(1.0);  // the camera settles
      const Engine::Rect padRect = level.ScreenBox(pad->Position() + glm::vec3(0, 0.05f, 0), {1.9f, 0.1f, 1.9f});
      const Engine::Camera* cam = Engine::Camera::Main();
      const float padDepth = glm::length(pad->Position() - cam->GetTransform().Position());
      for (Engine::Transform* t : tall) {
        // The crate with its pile, up to the top layer of items.
        const Engine::Rect r = level.ScreenBox(t->Position() + glm::vec3(0, 0.75f, 0), {2.0f, 1.5f, 2.0f});
        const float depth = glm::length(t->Position() - cam->GetTransform().Position());
        if (depth < padDepth) {
          EXPECT_FALSE(Overlap(padRect, r)) << "line " << i << ": " << t->GetGameObject()->Name() << " hides the pad";
        }
      }
    }
  }
}

// Each stage's icon, the popup's icon of each line and each line's upgrade tab icon is a
// product drawn by the widget kit, not the neutral disc.
TEST(ScreenReading, EveryStageHasItsProductIcon) {
  Level level;
  ASSERT_TRUE(level) << level.g.error;
  const auto& settings = Content::Assets()->settings;
  std::set<std::string> icons;
  for (const GameStageSettings& s : settings.StagesSettings().Stages) {
    EXPECT_TRUE(GameUI::Kit::HasIcon(s.StageIcon)) << s.StageIcon;
    icons.insert(s.StageIcon);
  }
  for (const auto& p : settings.ProductionPopupSettings().ProductionItems) {
    EXPECT_TRUE(GameUI::Kit::HasIcon(p._icon)) << p._icon;
  }
  for (const char* list : {"Bicycle", "Motorcycle", "OldCar"}) {
    const auto* l = settings.UpgradeList(list);
    ASSERT_NE(l, nullptr) << list;
    EXPECT_TRUE(GameUI::Kit::HasIcon(l->Icon)) << l->Icon;
  }
  EXPECT_EQ(icons.size(), 3u) << "three stages, three different icons";
  // Drawn as themselves at the stage bar's ends.
  GameUI::StateProgressView* bar = level.ui->IngameDialog()->_stateProgress;
  for (Engine::Image* end : {bar->_fromIcon, bar->_toIcon}) {
    EXPECT_TRUE(GameUI::Kit::HasIcon(GameUI::Kit::IconName(end))) << GameUI::Kit::IconName(end);
    EXPECT_NE(end->Shape, Engine::Sprite::Circle);
  }
  EXPECT_EQ(bar->_fromIcon->Shape, Engine::Sprite::Bicycle);
  EXPECT_EQ(bar->_toIcon->Shape, Engine::Sprite::Motorcycle);
}

// The product that completes the bicycle stage shows "Stage complete!" with confetti and a
// flashing bar, once; the banner goes after a few seconds, presses pass through it, and more
// bicycles do not show it again.
TEST(ScreenReading, AStageDoneShowsItsBannerOnce) {
  Level level;
  ASSERT_TRUE(level) << level.g.error;
  Game& g = level.g;
  auto* stages = GameFramework::GameSystems::Services()->Resolve<GameStages>();
  ASSERT_NE(stages, nullptr);
  GameUI::InGameDialog* hud = level.ui->IngameDialog();
  GameUI::StageDoneBanner* banner = hud->StageDone();
  ASSERT_NE(banner, nullptr);
  const int threshold = Content::Assets()->settings.StagesSettings().Stages.front().ProductCountNextStage;
  ASSERT_GT(threshold, 1);
  for (int i = 0; i < threshold - 1; ++i) stages->CountProduct(GameStagesType::bicycle);
  g.Step(0.2);
  EXPECT_FALSE(banner->IsShown());
  EXPECT_EQ(banner->ShownCount(), 0);
  stages->CountProduct(GameStagesType::bicycle);
  g.Step(0.5);
  EXPECT_TRUE(banner->IsShown());
  EXPECT_EQ(banner->ShownCount(), 1);
  EXPECT_EQ(banner->_title->GetText(), "Stage complete!");
  EXPECT_EQ(GameUI::Kit::IconName(banner->_stageIcon), "icon_bicycle");
  EXPECT_EQ(GameUI::Kit::IconName(banner->_nextIcon), "icon_motorcycle");
  EXPECT_TRUE(banner->_confetti->IsPlaying());
  EXPECT_TRUE(hud->_stateProgress->IsFlashing());
  // The joystick still takes a press under the banner.
  auto& ui = g.world->Module<Engine::UiSystem>();
  ui.Layout();
  const Engine::Rect ribbon = banner->_ribbon->GetGameObject()->GetComponent<Engine::Widget>()->ScreenRect();
  Engine::Widget* hit = ui.HitTest(ribbon.Center());
  EXPECT_TRUE(hit == nullptr || !hit->GetTransform().IsChildOf(&banner->GetTransform()))
      << "the banner took a press: " << hit->GetGameObject()->Name();
  g.Step(4.0);
  EXPECT_FALSE(banner->IsShown());
  EXPECT_FALSE(hud->_stateProgress->IsFlashing());
  EXPECT_EQ(hud->_stateProgress->GetTransform().LocalScale(), glm::vec3(1.0f)) << "the bar is back to its size";
  for (int i = 0; i < 5; ++i) stages->CountProduct(GameStagesType::bicycle);
  g.Step(0.5);
  EXPECT_FALSE(banner->IsShown());
  EXPECT_EQ(banner->ShownCount(), 1);
}

// --- pictures ------------------------------------------------------------------------------

class ScreenPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    drawn = std::make_unique<LevelDriver::DrawnGame>(kW, kH, 3);
    if (!drawn->skip.empty()) GTEST_SKIP() << drawn->skip;
    display = drawn->display.get();
    game = drawn->game.get();
    ASSERT_TRUE(game->ok) << game->error;
    world = game->world.get();
    player = &game->player->GetTransform();
    factory = game->factory;
    ui = world->FindObjectOfType<GameUI::GameUI>(true);
    ASSERT_NE(ui, nullptr);
    game->BuyLine(0);
    Step(0.5);
  }
  void TearDown() override { drawn.reset(); }
  void Step(double seconds) { game->Step(seconds); }
  bool WalkTo(glm::vec3 target, float radius = 0.3f) { return game->WalkTo(target, radius, 1500 * LevelDriver::kFrame); }
  void Picture(const std::string& what) {
    world->Render();
    world->Render();
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(display->ReadPixels(rgba, &w, &h));
    std::set<int> colours;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
      colours.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 100u) << what;
    if (const char* dir = std::getenv("FACTORY_SCREENSHOT_DIR"))
      display->SaveScreenshot(std::string(dir) + "/" + what + "-540x960.png");
  }

  std::unique_ptr<LevelDriver::DrawnGame> drawn;
  Engine::Display* display = nullptr;
  LevelDriver::Game* game = nullptr;
  Engine::World* world = nullptr;
  Engine::Transform* player = nullptr;
  Factory* factory = nullptr;
  GameUI::GameUI* ui = nullptr;
};

// The worker in the walkway between the paint and wheel stocks' pads and their drop zones,
// carrying paint: pick-up and drop pads side by side.
TEST_F(ScreenPictures, PickUpAndDropRings) {
  AssemblyLine* line = factory->Line(0);
  const LevelDriver::Feed paint = LevelDriver::FindFeed(line, "PaintBicycle");
  ASSERT_TRUE(paint);
  ASSERT_TRUE(WalkTo(paint.pad->GetTransform().Position()));
  Step(2.0);
  const glm::vec3 between = (paint.pad->GetTransform().Position() + paint.bunker->GetTransform().Position()) * 0.5f;
  ASSERT_TRUE(WalkTo(between + glm::vec3(0, 0, -3.0f)));
  Step(0.6);
  Picture("rings");
}

// The bicycle stage done: banner, confetti and the bar's flash, a moment after, with the worker
// in the line's walkway.
TEST_F(ScreenPictures, StageDone) {
  const LevelDriver::Feed paint = LevelDriver::FindFeed(factory->Line(0), "PaintBicycle");
  ASSERT_TRUE(paint);
  ASSERT_TRUE(WalkTo(paint.pad->GetTransform().Position() + glm::vec3(1.3f, 0, -3.0f)));
  auto* stages = GameFramework::GameSystems::Services()->Resolve<GameStages>();
  ASSERT_NE(stages, nullptr);
  const int threshold = Content::Assets()->settings.StagesSettings().Stages.front().ProductCountNextStage;
  for (int i = 0; i < threshold; ++i) stages->CountProduct(GameStagesType::bicycle);
  Step(0.55);
  ASSERT_TRUE(ui->IngameDialog()->StageDone()->IsShown());
  Picture("stage-done");
}

}  // namespace
