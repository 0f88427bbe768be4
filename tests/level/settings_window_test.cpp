// The settings and the pause in a real window under a virtual X server, driven by the mouse
// through the X server: the gear opens the settings dialog and its switches work; giving the
// focus to another window pauses the game and taking it back resumes it.
// Skipped when Xvfb, xdotool or a window cannot be had here. SETTINGS_SHOT=<png> keeps a picture
// of the open dialog.
#include <gtest/gtest.h>

#include <SDL.h>

#include "level/window_session.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui/game_ui.h"
#include "ui/player_settings.h"
#include "ui/settings_dialog.h"

namespace {

TEST(SettingsWindow, TheGearOpensTheDialogAndTheMouseFlipsItsSwitches) {
  WindowSession::Game game(3, [] {});
  if (!game.skip.empty()) GTEST_SKIP() << game.skip;
  ASSERT_TRUE(game.ok) << game.error;
  auto* ui = game.world->FindObjectOfType<GameUI::GameUI>(true);
  ASSERT_NE(ui, nullptr);
  GameUI::SettingsPresenter* settings = ui->Settings();
  auto* stored = GameFramework::GameSystems::Services()->Resolve<GameUI::PlayerSettings>();
  ASSERT_TRUE(settings && stored);
  auto widget = [](Engine::Component* c) { return c->GetGameObject()->GetComponent<Engine::Image>(); };
  game.Click(widget(settings->Gear()));
  game.Frames(30);
  ASSERT_TRUE(settings->View()->IsShown()) << "the gear did not take the click";
  game.Click(widget(settings->View()->_soundToggle));
  EXPECT_FALSE(stored->SoundEnabled());
  game.Click(widget(settings->View()->_hapticsToggle));
  EXPECT_FALSE(stored->HapticsEnabled());
  game.Click(widget(settings->View()->_hapticsToggle));
  EXPECT_TRUE(stored->HapticsEnabled());
  game.Frames(10);
  if (const char* shot = std::getenv("SETTINGS_SHOT")) {
    game.world->Render();
    game.display->SaveScreenshot(shot);
  }
  game.Click(widget(settings->View()->_buttonClose));
  game.Frames(20);
  EXPECT_FALSE(settings->View()->IsShown());
}

TEST(SettingsWindow, FocusGivenToAnotherWindowPausesTheGameAndTakingItBackResumes) {
  WindowSession::Game game(4, [] {});
  if (!game.skip.empty()) GTEST_SKIP() << game.skip;
  ASSERT_TRUE(game.ok) << game.error;
  SDL_Window* other = SDL_CreateWindow("Other", 0, 0, 100, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  game.Frames(10);
  const std::string otherId = WindowSession::Run("xdotool search --onlyvisible --name '^Other$' | head -n1");
  ASSERT_FALSE(otherId.empty());
  WindowSession::Run("xdotool windowfocus --sync " + game.window);
  game.Frames(10);
  ASSERT_FALSE(game.world->Paused());
  WindowSession::Run("xdotool windowfocus --sync " + otherId);
  for (int i = 0; i < 20 && !game.world->Paused(); ++i) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(game.world->Paused()) << "losing the focus did not pause";
  const double time = game.world->TimeSinceStart();
  game.Frames(60);
  EXPECT_DOUBLE_EQ(game.world->TimeSinceStart(), time);
  WindowSession::Run("xdotool windowfocus --sync " + game.window);
  for (int i = 0; i < 20 && game.world->Paused(); ++i) {
    game.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(game.world->Paused()) << "the focus back did not resume";
  game.Frames(10);
  EXPECT_GT(game.world->TimeSinceStart(), time);
  SDL_DestroyWindow(other);
}

}  // namespace
