// The developer panel in a real window under a virtual X server, driven by the mouse through the
// X server: opened at level start (as --cheats does), its drop-down picks a preset and its apply
// button reloads the level from it. Skipped when Xvfb, xdotool or a window cannot be had here.
// CHEATS_SHOT=<png> keeps a picture of the panel.
#include <gtest/gtest.h>

#include "content/developer_panel.h"
#include "factory/assembly_line.h"
#include "factory/factory.h"
#include "level/window_session.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "ui/chit_panel.h"

namespace {

GameUI::ChitPanelPresenter* FindPanel(Engine::World& world) {
  auto* key = world.FindObjectOfType<Content::DeveloperPanelKey>(true);
  return key ? key->Panel() : nullptr;
}

TEST(ChitPanelWindow, TheMousePicksAPresetAndTheLevelReloadsFromIt) {
  WindowSession::Game game(5, [] { Content::SetDeveloperPanelAtStart(true); });
  Content::SetDeveloperPanelAtStart(false);
  if (!game.skip.empty()) GTEST_SKIP() << game.skip;
  ASSERT_TRUE(game.ok) << game.error;
  GameUI::ChitPanelPresenter* panel = FindPanel(*game.world);
  ASSERT_NE(panel, nullptr) << "the panel did not open at level start";
  ASSERT_TRUE(panel->GetGameObject()->ActiveInHierarchy());
  auto* factory = game.world->FindObjectOfType<Factory>();
  ASSERT_NE(factory, nullptr);
  EXPECT_FALSE(factory->Line(2)->IsOpened());
  Engine::Dropdown* list = panel->View()->_presetDropdown;
  auto widget = [](Engine::Component* c) { return c->GetGameObject()->GetComponent<Engine::Image>(); };
  game.Click(widget(list));
  ASSERT_TRUE(list->IsExpanded()) << "the drop-down did not open";
  int allLines = -1;
  for (std::size_t i = 0; i < list->Options().size(); ++i)
    if (list->Options()[i] == "All lines open") allLines = static_cast<int>(i);
  ASSERT_GE(allLines, 0);
  game.Click(list->ItemObjects()[allLines]->GetComponent<Engine::Image>());
  EXPECT_EQ(panel->Preset()->PresetName, "All lines open");
  game.Frames(5);
  if (const char* shot = std::getenv("CHEATS_SHOT")) {
    game.world->Render();
    game.display->SaveScreenshot(shot);
  }
  game.Click(widget(panel->View()->_buttonApplyPreset));
  game.Frames(90);
  factory = game.world->FindObjectOfType<Factory>();
  ASSERT_NE(factory, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(factory->Line(i)->IsOpened()) << i;
}

}  // namespace
