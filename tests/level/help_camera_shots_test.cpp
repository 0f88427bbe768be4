// The help camera's shots on the real level: the stocks after the first popup closes, the
// parking row with the sell pad when the first product arrives, the next line's buy button when
// a stage is done. Each blends in from the follow camera, holds its subject in view (clear of
// the HUD's top strip) while the worker's joystick waits, and blends back to the worker.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arcade/items_spawner.h"
#include "autopilot/pilot.h"
#include "clients/finished_goods_warehouse.h"
#include "camera_view.h"
#include "clients/shop_sell_point.h"
#include "level_session.h"
#include "platform/ui/ui_system.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"
#include "stages/ground_button_buy_controller.h"

namespace {

struct ShotScreen {
  int width, height;
};
constexpr ShotScreen kScreens[] = {{540, 960}, {1080, 1920}};
constexpr float kHudBand = 0.12f;  ///< the coins and stage bar keep the top of a portrait screen

class HelpCameraShots : public LevelTest::LevelSession {
 protected:
  void SetUp() override {
    LevelSession::SetUp();
    if (HasFatalFailure()) return;
    camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    brain = camera->GetComponent<Engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    line = factory->Line(0);
    ASSERT_NE(line, nullptr);
  }

  /// Every point projects in front of the camera, inside the screen and, on a portrait one,
  /// below the HUD's strip; on each of the screens.
  void ExpectInView(const std::string& what, const std::vector<glm::vec3>& points) {
    const int w0 = camera->ViewportWidth(), h0 = camera->ViewportHeight();
    for (const ShotScreen& s : kScreens) {
      camera->SetViewportSize(s.width, s.height);
      const float top = s.height > s.width ? kHudBand * s.height : 0.0f;
      for (const glm::vec3& p : points) {
        bool inFront = false;
        const glm::vec2 px = camera->WorldToScreenPoint(p, &inFront);
        const std::string where = what + " at " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                                  ": point (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                                  std::to_string(p.z) + ") on screen at " + std::to_string(px.x) + ", " +
                                  std::to_string(px.y);
        EXPECT_TRUE(inFront) << where;
        EXPECT_GE(px.x, 0.0f) << where;
        EXPECT_LE(px.x, static_cast<float>(s.width)) << where;
        EXPECT_GE(px.y, top) << where;
        EXPECT_LE(px.y, static_cast<float>(s.height)) << where;
      }
    }
    camera->SetViewportSize(w0, h0);
  }

  /// The same shot on a landscape screen (turned for a frame): every point inside the screen, and
  /// the hall rather than the floor beyond its walls at the sides.
  void ExpectInLandscapeView(const std::string& what, const std::vector<glm::vec3>& points) {
    auto& ui = world->Module<Engine::UiSystem>();
    const glm::ivec2 screen0 = ui.ScreenSize();
    ui.SetScreenSize(960, 540);
    Hold(Toward(kHallFront), 1.0f);
    world->Step(LevelTest::kFrame);
    camera->SetViewportSize(960, 540);
    for (const glm::vec3& p : points) {
      bool inFront = false;
      const glm::vec2 px = camera->WorldToScreenPoint(p, &inFront);
      const std::string where = what + " at 960x540: on screen at " + std::to_string(px.x) + ", " + std::to_string(px.y);
      EXPECT_TRUE(inFront) << where;
      EXPECT_GE(px.x, 0.0f) << where;
      EXPECT_LE(px.x, 960.0f) << where;
      EXPECT_GE(px.y, 0.0f) << where;
      EXPECT_LE(px.y, 540.0f) << where;
    }
    EXPECT_LT(LevelTest::ShareBeyondTheWalls(*camera), kLandscapeBeyond) << what << " at 960x540";
    ui.SetScreenSize(screen0.x, screen0.y);
    Hold(Toward(kHallFront), 1.0f);
    world->Step(LevelTest::kFrame);
    camera->SetViewportSize(screen0.x, screen0.y);
  }
  /// Of the screen, at most, beyond the walls (the shop shot looks out over the street in front).
  static constexpr float kLandscapeBeyond = 0.27f;

  /// Runs one shot with the thumb held on the stick: waits for `shot` to take over, checks
  /// `points` once its blend is over, and that the worker stood still while the shot was on.
  /// Returns how long the shot held the view (blend in included).
  double RunShot(const std::string& what, Engine::GameObject* shot, const std::vector<glm::vec3>& points) {
    auto* view = shot ? shot->GetComponent<Engine::VirtualCamera>() : nullptr;
    EXPECT_NE(view, nullptr) << what << ": no camera";
    if (!view) return 0;
    const double end = world->TimeSinceStart() + 12.0;
    double onSince = -1, onFor = 0;
    glm::vec3 standing(0.0f);
    bool checked = false;
    int midBlendChecks = 0;
    float walked = 0;
    while (world->TimeSinceStart() < end) {
      Hold(Toward(kHallFront), 1.0f);  // a thumb that keeps steering through the shot
      world->Step(LevelTest::kFrame);
      const bool live = brain->ActiveVirtualCamera() == view;
      if (live && onSince < 0) {
        onSince = world->TimeSinceStart();
        standing = At();
      }
      if (live && brain->IsBlending()) {
        // Mid-blend the view is on its way: never pointed at the sky or under the floor.
        glm::vec3 origin, dir;
        camera->ScreenPointToRay({camera->ViewportWidth() * 0.5f, camera->ViewportHeight() * 0.5f}, &origin, &dir);
        EXPECT_LT(dir.y, -0.3f) << what << " mid-blend: the view's centre does not look at the floor";
        ++midBlendChecks;
      }
      if (live && !brain->IsBlending() && !checked) {
        ExpectInView(what, points);
        ExpectInLandscapeView(what, points);
        checked = true;
      }
      if (live) walked = std::max(walked, glm::distance(At(), standing));
      if (onSince >= 0 && !live) {
        onFor = world->TimeSinceStart() - onSince;
        break;
      }
    }
    Release();
    EXPECT_LT(walked, 0.05f) << what << ": the worker walked during the shot";
    EXPECT_TRUE(checked) << what << ": the shot never held the view";
    EXPECT_GT(midBlendChecks, 10) << what << ": the shot cut in instead of blending";
    // Back on the worker, the stick steers again.
    const glm::vec3 before = At();
    HoldFor(Toward(kSpawn), 1.0f, 1.0);
    EXPECT_GT(glm::distance(At(), before), 1.0f) << what << ": the joystick stayed held after the shot";
    return onFor;
  }

  /// The stick's direction from the worker to `place`.
  glm::vec2 Toward(glm::vec3 place) const { return glm::vec2(place.x - At().x, place.z - At().z); }
  static constexpr glm::vec3 kHallFront{0, 0, -12}, kSpawn{-14, 0, -18};

  /// A spot's floor and its top.
  static void AddSpot(std::vector<glm::vec3>& points, glm::vec3 at, float half, float height) {
    at.y = 0;
    points.push_back(at + glm::vec3(-half, 0, -half));
    points.push_back(at + glm::vec3(half, 0, half));
    points.push_back(at + glm::vec3(0, height, 0));
  }

  Engine::Camera* camera = nullptr;
  Engine::CameraBrain* brain = nullptr;
  AssemblyLine* line = nullptr;
};

}  // namespace

TEST_F(HelpCameraShots, EachShotBlendsInHoldsItsSubjectInViewWhileTheStickWaitsAndBlendsBack) {
  // The first popup closes: the line's stocks.
  game->BuyLine(0);
  std::vector<glm::vec3> stocks;
  for (IdleArcadeFramework::ItemsSpawner* s : line->_itemsSpawners) AddSpot(stocks, s->GetTransform().Position(), 0.9f, 1.5f);
  ASSERT_GE(stocks.size(), 6u);
  EXPECT_GT(RunShot("the stock shot", line->StockHelpCamera().Camera, stocks), 1.5);
  EXPECT_TRUE(line->StockHelpCamera().IsShow);

  // The first product parks: the row and the sell pad.
  std::vector<glm::vec3> shop;
  auto* warehouse = dynamic_cast<FinishedGoodsWarehouse*>(line->_finishedGoodsWarehouse);
  ASSERT_NE(warehouse, nullptr);
  for (Engine::GameObject* end : {warehouse->_parkStartPosition, warehouse->_parkEndPosition})
    if (end) AddSpot(shop, end->GetTransform().Position(), 1.0f, 1.2f);
  auto* sell = line->GetGameObject()->GetComponentInChildren<ShopSellPoint>(true);
  ASSERT_NE(sell, nullptr);
  AddSpot(shop, sell->GetTransform().Position(), 0.8f, 1.2f);
  line->ItemInShop(nullptr);  // as the warehouse does when a product arrives
  EXPECT_GT(RunShot("the shop shot", line->ShopHelpCamera().Camera, shop), 1.5);

  // The bicycle stage is done: the motorcycle line's buy button, with its price over it.
  GroundButtonBuyController* next = GroundButtonBuyController::Of(factory->Lines()[1].BuyButton());
  ASSERT_NE(next, nullptr);
  std::vector<glm::vec3> button;
  AddSpot(button, next->GetTransform().Position(), 1.4f, 2.4f);
  int activated = 0;
  factory->AssemblyLineButtonOpen(line, [&] { ++activated; });
  EXPECT_GT(RunShot("the next button shot", line->LineButtonHelpCamera().Camera, button), 1.5);
  EXPECT_EQ(activated, 1);
}

TEST_F(HelpCameraShots, TheAutopilotWatchesAShotWithItsThumbLiftedAndPlaysOnAfterIt) {
  // From the fresh start it pays the first line, closes the popup and meets the stock shot.
  Autopilot::Pilot pilot(*world, 1);
  auto* view = line->StockHelpCamera().Camera->GetComponent<Engine::VirtualCamera>();
  ASSERT_NE(view, nullptr);
  const double end = world->TimeSinceStart() + 90.0;
  int liveFrames = 0, thumbDownFrames = 0;
  glm::vec3 standing(0.0f);
  float walked = 0;
  while (world->TimeSinceStart() < end) {
    pilot.Tick();
    world->Step(LevelTest::kFrame);
    const bool live = brain->ActiveVirtualCamera() == view;
    if (live && liveFrames++ == 0) standing = At();
    if (live) {
      walked = std::max(walked, glm::distance(At(), standing));
      if (joystick->IsHeld()) ++thumbDownFrames;
    }
    if (!live && liveFrames > 0) break;
  }
  ASSERT_GT(liveFrames, 60) << "the autopilot never met the stock shot";
  EXPECT_LE(thumbDownFrames, 2) << "the thumb stayed on the stick through the shot";
  EXPECT_LT(walked, 0.05f);
  // And then it goes back to work.
  const glm::vec3 after = At();
  float moved = 0;
  for (int f = 0; f < 600; ++f) {
    pilot.Tick();
    world->Step(LevelTest::kFrame);
    moved = std::max(moved, glm::distance(At(), after));
  }
  EXPECT_GT(moved, 2.0f) << "the autopilot stood still after the shot";
}
