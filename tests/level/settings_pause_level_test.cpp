// Settings and pause in the real game: a sound setting toggled through the HUD's gear survives a
// restart, and leaving the window stops the level's clock with nothing lost.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/game_systems.h"
#include "level/level_driver.h"
#include "persistence/game_data_base.h"
#include "persistence/settings_keys.h"
#include "platform/device/haptic_service.h"
#include "platform/store/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui/game_ui.h"
#include "ui/player_settings.h"
#include "game/game_systems_initializer.h"
#include "ui/settings_dialog.h"

namespace {

namespace fs = std::filesystem;

// Presses and releases at the centre of the owner's Image, so the owner's object must carry one.
// The frame stepped between down and up lets the world see the press before the release, and the
// half second after gives the dialog time to react before the caller checks it.
void Click(LevelDriver::Game& game, Engine::Component* widgetOwner) {
  auto* w = widgetOwner->GetGameObject()->GetComponent<Engine::Image>();
  const glm::vec2 at = w->ScreenRect().Center();
  auto& input = game.world->Module<Engine::Input>();
  input.InjectPointerDown(at);
  game.world->Step(LevelDriver::kFrame);
  input.InjectPointerUp(at);
  game.Step(0.5);
}

// Gives null when the world has no GameUI.
GameUI::SettingsPresenter* Settings(LevelDriver::Game& game) {
  auto* ui = game.world->FindObjectOfType<GameUI::GameUI>(true);
  return ui ? ui->Settings() : nullptr;
}

// Two games run one after the other on the same data directory. The first is destroyed at the end
// of its block, so the second can know the switches only from what was saved there.
TEST(SettingsLevel, ASoundSettingToggledThroughTheGearSurvivesARestart) {
  char tmpl[] = "/tmp/factory-settings-XXXXXX";
  // mkdtemp replaces the X's in place, so from here on tmpl holds the real directory name.
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = std::string(tmpl) + "/data";
  {
    LevelDriver::Game game(3, dir);
    ASSERT_TRUE(game.ok) << game.error;
    GameUI::SettingsPresenter* settings = Settings(game);
    ASSERT_NE(settings, nullptr);
    Click(game, settings->Gear());
    ASSERT_TRUE(settings->View()->IsShown());
    // The directory is new, so both settings start on and one click each turns them off.
    Click(game, settings->View()->_soundToggle);
    Click(game, settings->View()->_hapticsToggle);
    Click(game, settings->View()->_buttonClose);
    EXPECT_FALSE(settings->View()->IsShown());
    auto* stored = GameFramework::GameSystems::Services()->Resolve<GameUI::PlayerSettings>();
    EXPECT_FALSE(stored->SoundEnabled());
    EXPECT_FALSE(stored->HapticsEnabled());
  }
  {
    LevelDriver::Game game(3, dir);
    ASSERT_TRUE(game.ok) << game.error;
    auto* stored = GameFramework::GameSystems::Services()->Resolve<GameUI::PlayerSettings>();
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->SoundEnabled());
    EXPECT_FALSE(stored->HapticsEnabled());
    // Read at start: the haptic service is off.
    auto* initializer = game.world->FindObjectOfType<GameFramework::GameSystemsInitializer>();
    ASSERT_NE(initializer, nullptr);
    EXPECT_FALSE(initializer->Haptics()->IsEnabled());
    // The stored value was checked above; opening the dialog checks that the switch itself is
    // drawn from it.
    Click(game, Settings(game)->Gear());
    EXPECT_FALSE(Settings(game)->View()->_soundToggle->IsOn());
  }
  fs::remove_all(tmpl);
}

TEST(PauseLevel, NoGameTimePassesWhileTheWindowIsLeftAndPlayGoesOnAfter) {
  LevelDriver::Game game(4);
  ASSERT_TRUE(game.ok) << game.error;
  game.BuyLine(0);
  game.Step(3);
  auto& input = game.world->Module<Engine::Input>();
  // Time, place and coins are taken before the walk, as the baseline for the checks below.
  const double time = game.world->TimeSinceStart();
  const glm::vec3 at = game.At();
  const int coins = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>()->PlayerData().Coins();
  // Walking when the window is left: the thumb is lifted and the worker stops where it is.
  input.InjectPointerDown({270, 720});
  // A drag of 100 pixels to the right, held for one frame: the only frame that counts before the
  // focus goes.
  input.InjectPointerMove({270 + 100, 720});
  game.world->Step(LevelDriver::kFrame);
  input.InjectFocus(false);
  const glm::vec3 left = game.At();
  for (int i = 0; i < 600; ++i) game.world->Step(LevelDriver::kFrame);
  // 600 frames were stepped without focus, yet the clock has moved only by the one walking frame.
  EXPECT_NEAR(game.world->TimeSinceStart(), time + LevelDriver::kFrame, 1e-9);
  EXPECT_EQ(game.At(), left);
  EXPECT_EQ(GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>()->PlayerData().Coins(), coins);
  input.InjectFocus(true);
  game.Step(1);
  EXPECT_NEAR(game.world->TimeSinceStart(), time + LevelDriver::kFrame + 1, 1e-6);
  // Walking again shows that input works after the pause and that the drag cut off by it is not
  // stuck.
  EXPECT_TRUE(game.WalkTo(at + glm::vec3(0, 0, -1.5f)));
}

TEST(PauseLevel, ThePhonesBackgroundNoticeWritesTheSaveFirst) {
  LevelDriver::Game game(4);
  ASSERT_TRUE(game.ok) << game.error;
  game.Step(1);
  Engine::PrefStore* store = Engine::PrefStore::Shared();
  ASSERT_NE(store, nullptr);
  // Compared as a difference, since starting the game may already have flushed.
  const auto flushes = store->FlushCount();
  // Something written through but not yet on disk: the save must reach the file now.
  store->Set("PendingKey", "1");
  // No frame is stepped before the checks, so both the flush and the pause must happen inside this
  // call.
  game.world->Module<Engine::Input>().InjectWillEnterBackground();
  EXPECT_GT(store->FlushCount(), flushes);
  EXPECT_TRUE(game.world->Paused());
  game.world->Module<Engine::Input>().InjectDidEnterForeground();
  EXPECT_FALSE(game.world->Paused());
}

}  // namespace
