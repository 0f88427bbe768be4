/*
 * Builds the production popup on a canvas, shows and hides it, and checks its widgets, its close
 * reports and its turning glow. A separate test covers how the popup settings look up an entry by
 * button.
 */
#include "stages/new_production_popup_view.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "framework/ui_kit.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "stages/production_popup_settings.h"

namespace {
// The world comes first because the canvas and the popup are created in it. The close handler
// captures this, so a Popup must stay where it was built.
struct Popup {
  Engine::World world;
  NewProductionPopupView* view;
  std::vector<std::string> closed;
  Popup() {
    world.Module<Engine::UiSystem>().SetScreenSize(540, 960);
    auto* canvas = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    view = BuildNewProductionPopup(&canvas->GetTransform());
    view->OnClose.Add([this](const std::string& name) { closed.push_back(name); });
  }
};
}  // namespace

// Hide does not check whether the popup is open: the second call reports "Bicycle" again.
TEST(NewProductionPopupView, ShowFillsTheWidgetsAndClosingReportsTheNameShownEachTime) {
  Popup p;
  EXPECT_FALSE(p.view->IsShown());
  p.view->Show({"icon_bicycle", "Bicycle", "$120"});
  EXPECT_TRUE(p.view->IsShown());
  EXPECT_EQ(p.view->_productionName->GetText(), "Bicycle");
  EXPECT_EQ(p.view->_price->GetText(), "$120");
  EXPECT_EQ(GameUI::Kit::IconName(p.view->_itemIcon), "icon_bicycle");
  p.view->Hide();
  p.view->Hide();
  EXPECT_FALSE(p.view->IsShown());
  EXPECT_EQ(p.closed, (std::vector<std::string>{"Bicycle", "Bicycle"}));
}

// Sixty steps of 1/60 s at 90 degrees per second give a quarter turn. The axis is compared by
// absolute value, so either direction passes.
TEST(NewProductionPopupView, TheGlowTurnsAboutTheAxisFacingTheViewerWhileShown) {
  Popup p;
  p.view->_glowRotationSpeed = 90.0f;
  p.view->Show({"icon_oldcar", "Old car", "$900"});
  for (int i = 0; i < 60; ++i) p.world.Step(1.0 / 60.0);
  const glm::quat q = p.view->_glowImage->LocalRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 90.0f, 1.0f);
  EXPECT_NEAR(std::abs(glm::axis(q).z), 1.0f, 1e-3f);
}

// Two entries share a tag, and list order decides: "Moto" wins over "Second".
TEST(ProductionPopupSettings, TheFirstEntryOfAButtonIsFoundAndAMissingOneIsNone) {
  ProductionPopupSettings s;
  s.ProductionItems = {{GameBuyButtons::MotorcycleLine, "Moto", "m", 5},
                       {GameBuyButtons::MotorcycleLine, "Second", "m", 6}};
  ASSERT_NE(s.GetProductItem(GameBuyButtons::MotorcycleLine), nullptr);
  EXPECT_EQ(s.GetProductItem(GameBuyButtons::MotorcycleLine)->_protuctName, "Moto");
  EXPECT_EQ(s.GetProductItem(GameBuyButtons::OldCarLine), nullptr);
}
