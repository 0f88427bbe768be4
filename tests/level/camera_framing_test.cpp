// Where the follow camera puts the worker on a portrait screen: a little below the middle, clear
// of the thumb on the joystick in the lower part, with more floor ahead of the worker (up the
// screen, toward the lines) than behind it; and at a fresh start the first buy button whole in
// view, below the HUD's top strip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_view.h"
#include "level_session.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_label.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/ground_button_buy_view.h"

namespace {

class CameraFraming : public LevelTest::LevelSession {
 protected:
  /// The worker's chest as a fraction of the screen height from the top.
  float WorkerHeightOnScreen(Engine::Camera& camera) {
    bool inFront = false;
    const glm::vec2 px = camera.WorldToScreenPoint(At() + glm::vec3(0, 0.8f, 0), &inFront);
    EXPECT_TRUE(inFront);
    EXPECT_GT(px.x, 0.4f * camera.ViewportWidth());
    EXPECT_LT(px.x, 0.6f * camera.ViewportWidth());
    return px.y / static_cast<float>(camera.ViewportHeight());
  }
  /// How far along z from the worker the floor seen at screen row `fraction` (0 top, 1 bottom) lies.
  float FloorAlongZ(Engine::Camera& camera, float fraction) {
    glm::vec3 origin, dir;
    camera.ScreenPointToRay({camera.ViewportWidth() * 0.5f, camera.ViewportHeight() * fraction}, &origin, &dir);
    EXPECT_LT(dir.y, 0.0f);
    const glm::vec3 hit = origin + dir * (-origin.y / dir.y);
    return hit.z - At().z;
  }
  static constexpr float kWorkerBand[2] = {0.5f, 0.62f};  ///< the worker's chest, from the top
  static constexpr float kHudBand = 0.12f;  ///< the coins and stage bar keep the top of the screen
  struct Screen {
    int width, height;
  };
  static constexpr Screen kScreens[] = {{540, 960}, {1080, 1920}};

  /// Checks the framing on both screens; `what` names the moment.
  void CheckFraming(const std::string& what) {
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (const Screen& s : kScreens) {
      camera->SetViewportSize(s.width, s.height);
      const std::string where = what + " at " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                                ", field of view " + std::to_string(camera->FieldOfView);
      // A little below the middle: above the thumb, which goes down in the lower part.
      const float y = WorkerHeightOnScreen(*camera);
      EXPECT_GT(y, kWorkerBand[0]) << where;
      EXPECT_LT(y, kWorkerBand[1]) << where;
      // The floor 8 m ahead is well inside the view, not at its top edge.
      bool inFront = false;
      const glm::vec2 ahead = camera->WorldToScreenPoint(glm::vec3(At().x, 0, At().z + 8.0f), &inFront);
      EXPECT_TRUE(inFront) << where;
      EXPECT_GT(ahead.y / s.height, 0.25f) << where;
      // More floor shows ahead than behind.
      const float front = FloorAlongZ(*camera, 0.0f), back = FloorAlongZ(*camera, 1.0f);
      EXPECT_GT(front, 14.0f) << where;
      EXPECT_LT(back, 0.0f) << where;
      EXPECT_GT(front, -3.0f * back) << where;
    }
  }

  /// The first line's buy button, its pad and its price with the ring round it, lies whole
  /// inside the screen and below the HUD's strip.
  void CheckFirstButtonInView(const std::string& what) {
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    GroundButtonBuyController* button = GroundButtonBuyController::Of(factory->Lines()[0].BuyButton());
    ASSERT_NE(button, nullptr);
    auto* view = button->GetComponent<GroundButtonBuyView>();
    ASSERT_NE(view, nullptr);
    auto& ui = world->Module<Engine::UiSystem>();
    const glm::ivec2 screen0 = ui.ScreenSize();
    for (const Screen& s : kScreens) {
      camera->SetViewportSize(s.width, s.height);
      ui.SetScreenSize(s.width, s.height);
      const std::string where = what + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
      // The pad's floor rectangle.
      glm::vec2 lo(1e9f), hi(-1e9f);
      const glm::vec3 at = button->GetTransform().Position();
      for (float dx : {-kPadHalf, kPadHalf})
        for (float dz : {-kPadHalf, kPadHalf}) {
          bool inFront = false;
          const glm::vec2 px = camera->WorldToScreenPoint(at + glm::vec3(dx, 0, dz), &inFront);
          EXPECT_TRUE(inFront) << where;
          lo = glm::min(lo, px), hi = glm::max(hi, px);
        }
      // The price and its ring, drawn round the label's point.
      int labels = 0;
      for (Engine::WorldLabel* label : {view->PriceView(), view->NotInteractablePriceView()}) {
        if (!label || !label->IsActiveAndEnabled()) continue;
        ++labels;
        glm::vec2 p;
        EXPECT_TRUE(label->ScreenPosition(p)) << where;
        const float r = (label->RingRadius + label->RingThickness * 0.5f) * ui.ReferenceScale();
        lo = glm::min(lo, p - glm::vec2(r)), hi = glm::max(hi, p + glm::vec2(r));
      }
      EXPECT_GE(labels, 1) << where << ": the price is not shown";
      const std::string rect = where + ": the button spans " + std::to_string(lo.x) + ", " + std::to_string(lo.y) +
                               " to " + std::to_string(hi.x) + ", " + std::to_string(hi.y);
      EXPECT_GE(lo.x, 0.0f) << rect;
      EXPECT_LE(hi.x, static_cast<float>(s.width)) << rect;
      EXPECT_GE(lo.y, kHudBand * s.height) << rect << " (under the HUD's strip)";
      EXPECT_LE(hi.y, static_cast<float>(s.height)) << rect;
    }
    ui.SetScreenSize(screen0.x, screen0.y);
  }
  static constexpr float kPadHalf = 1.43f;  ///< half the buy button's pad, metres
};

}  // namespace

TEST_F(CameraFraming, TheWorkerStandsALittleBelowTheMiddleWithTheFloorAheadOpenAndTheFirstButtonInView) {
  Step(1.0);
  Engine::Camera* camera = Engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  EXPECT_NEAR(camera->FieldOfView, 60.0f, 0.5f);
  CheckFraming("at the start");
  CheckFirstButtonInView("at the start");

  // Walking up the screen, the camera keeps up.
  HoldFor({0, 1}, 1.0f, 2.0);
  CheckFraming("walking");
  // Turned round and walking down the screen: the framing stays the same.
  HoldFor({0, -1}, 1.0f, 1.5);
  CheckFraming("walking back");

  // Standing long enough for the zoom-in to finish.
  Step(25.0);
  EXPECT_NEAR(camera->FieldOfView, 40.0f, 0.5f);
  CheckFraming("zoomed in");
}

TEST_F(CameraFraming, OnALandscapeScreenTheViewShowsTheHallAndTheWorker) {
  auto& ui = world->Module<Engine::UiSystem>();
  Engine::Camera* camera = Engine::Camera::Main();
  ASSERT_NE(camera, nullptr);
  ui.SetScreenSize(960, 540);
  camera->SetViewportSize(960, 540);
  // At the start, near the left wall; then by the first line's stocks, against it; then in the
  // middle of the hall.
  // Against a wall the worker stays well inside the view, so a little more shows beyond it.
  struct Place {
    const char* what;
    glm::vec3 at;
    float beyond;  ///< the most of the screen that may show beyond the walls
  };
  const Place places[] = {
      {"at the start", At(), 0.12f}, {"by the left wall", {-20.5f, 0, 2}, 0.2f}, {"mid-hall", {0, 0, 0}, 0.12f}};
  for (const Place& p : places) {
    player->GetTransform().SetPosition(p.at);
    Step(1.0);
    camera->SetViewportSize(960, 540);
    EXPECT_LT(LevelTest::ShareBeyondTheWalls(*camera), p.beyond) << p.what;
    bool inFront = false;
    const glm::vec2 px = camera->WorldToScreenPoint(At() + glm::vec3(0, 0.8f, 0), &inFront);
    EXPECT_TRUE(inFront) << p.what;
    EXPECT_GT(px.x, 0.1f * 960) << p.what;
    EXPECT_LT(px.x, 0.9f * 960) << p.what;
    EXPECT_GT(px.y, 0.35f * 540) << p.what;
    EXPECT_LT(px.y, 0.8f * 540) << p.what;
  }
  // Back to portrait, the portrait framing returns.
  ui.SetScreenSize(540, 960);
  player->GetTransform().SetPosition(places[0].at);
  Step(1.0);
  CheckFraming("back in portrait");
}
