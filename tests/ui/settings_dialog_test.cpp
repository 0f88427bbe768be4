/*
 * Checks the sound and haptics switches at two levels: the settings object against an in-memory
 * store, and the dialog that shows and changes them. The first tests write, damage and reread
 * stored values, with Read called before the values are checked. The dialog tests build the HUD
 * and inject pointer presses at widget centres, so a click passes through input and layout before
 * it reaches the settings and the store.
 */
#include "ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/game_systems.h"
#include "framework/ui_dialog.h"
#include "persistence/save_restore.h"
#include "persistence/settings_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "ui/game_ui.h"
#include "ui/player_settings.h"
#include "support/memory_store.h"

namespace {

using namespace GameFramework;

using TestSupport::MemoryStore;

// An absent key counts as on, so a first start has both sound and haptics.
TEST(PlayerSettings, AreOnWhenNothingIsStored) {
  MemoryStore store;
  GameUI::PlayerSettings settings(&store);
  settings.Read();
  EXPECT_TRUE(settings.SoundEnabled());
  EXPECT_TRUE(settings.HapticsEnabled());
}

TEST(PlayerSettings, AreStoredUnderKeysOfTheirOwnAndReadBack) {
  MemoryStore store;
  {
    // The block destroys the first settings object, so the one created later can know the values
    // only from the store.
    GameUI::PlayerSettings settings(&store);
    settings.Read();
    settings.SetSoundEnabled(false);
    settings.SetHapticsEnabled(false);
    // Turned off and on again, so haptics ends as a stored "true" rather than a missing key, and
    // the three setter calls account for the three flushes expected below.
    settings.SetHapticsEnabled(true);
  }
  EXPECT_EQ(store.values[SettingsKeys::SoundEnabledKey], "false");
  EXPECT_EQ(store.values[SettingsKeys::HapticsEnabledKey], "true");
  EXPECT_EQ(store.flushes, 3);  // each change reaches the disk
  GameUI::PlayerSettings again(&store);
  again.Read();
  EXPECT_FALSE(again.SoundEnabled());
  EXPECT_TRUE(again.HapticsEnabled());
}

TEST(PlayerSettings, ADamagedSettingFallsBackToOnWithAMessage) {
  // The stored text is matched strictly: "0" and the capitalised "False" do not count as off but
  // as damage, and damage means on.
  for (const char* damaged : {"", "0", "False", "{\"on\":false}", "maybe"}) {
    MemoryStore store;
    store.values[SettingsKeys::SoundEnabledKey] = damaged;
    // The haptics value is valid and the opposite of the default, which shows that a damaged sound
    // entry does not reset its neighbour.
    store.values[SettingsKeys::HapticsEnabledKey] = "false";
    GameUI::PlayerSettings settings(&store);
    testing::internal::CaptureStderr();
    settings.Read();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(settings.SoundEnabled()) << damaged;
    EXPECT_FALSE(settings.HapticsEnabled()) << damaged;
    EXPECT_NE(log.find("sound setting"), std::string::npos) << damaged << ": " << log;
    // One newline means exactly one message: the damaged key is reported once and the valid one
    // not at all.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

/// The HUD on a 540 × 960 canvas with the settings in the global registry, clicked as a finger does.
struct SettingsHud {
  Engine::World world;
  MemoryStore store;
  // Holds a pointer to the store, so it has to stay declared after it.
  GameUI::PlayerSettings settings{&store};
  GameUI::GameUI* ui = nullptr;

  SettingsHud() {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    // Registered before the HUD is built, because BuildGameUI receives only the canvas transform
    // and the settings have to be found through the registry.
    GameSystems::Services()->Register<GameUI::PlayerSettings>(&settings);
    world.Module<Engine::Input>();
    world.Module<Engine::UiSystem>().SetScreenSize(540, 960);
    auto* canvas = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    ui = GameUI::BuildGameUI(&canvas->GetTransform());
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60.0);
  }
  // Presses at the centre of the widget's current rectangle, so the widget must already be laid
  // out and uncovered. A frame runs between press and release so that the two are seen as separate
  // steps.
  void Click(Engine::Widget* w) {
    const glm::vec2 at = w->ScreenRect().Center();
    auto& input = world.Module<Engine::Input>();
    input.InjectPointerDown(at);
    Frames(1);
    input.InjectPointerUp(at);
    Frames(30);  // the dialog's grow-in
  }
  GameUI::SettingsPresenter* Settings() const { return ui->Settings(); }
  // Rectangles belong to widgets, so the gear and the switches are located through the Image on
  // the same object.
  Engine::Widget* Gear() const { return Settings()->Gear()->GetGameObject()->GetComponent<Engine::Image>(); }
  Engine::Widget* Switch(Engine::Toggle* t) const { return t->GetGameObject()->GetComponent<Engine::Image>(); }
};

TEST(SettingsDialog, TheGearSitsAtTheTopLeftClearOfTheCoinsAndTheStageBar) {
  SettingsHud h;
  const Engine::Rect gear = h.Gear()->ScreenRect();
  // On this canvas the limits are 81 pixels from the left and 57.6 from the top.
  EXPECT_LT(gear.x, 540 * 0.15f);
  EXPECT_LT(gear.y, 960 * 0.06f);
  EXPECT_GT(gear.w, 40.0f);  // a thumb can hit it
  auto* root = &h.ui->IngameDialog()->GetTransform();
  for (const char* name : {"Coins", "Stage Progress"}) {
    Engine::Transform* t = root->Find(name);
    ASSERT_NE(t, nullptr) << name;
    const Engine::Rect other = t->GetGameObject()->GetComponent<Engine::Image>()->ScreenRect();
    // Two rectangles are apart when one ends before the other begins on at least one axis.
    // Touching edges count as apart: a gear ending at x = 60 clears a label starting at 60.
    const bool apart = gear.x + gear.w <= other.x || other.x + other.w <= gear.x || gear.y + gear.h <= other.y ||
                       other.y + other.h <= gear.y;
    EXPECT_TRUE(apart) << name;
  }
}

TEST(SettingsDialog, TheGearOpensTheDialogWithTheSettingsAndTheSwitchesChangeThem) {
  SettingsHud h;
  // Haptics is turned off beforehand so the two switches differ; a dialog that ignored the
  // settings and showed its defaults would fail.
  h.settings.SetHapticsEnabled(false);
  GameUI::SettingsDialogView* view = h.Settings()->View();
  EXPECT_FALSE(view->IsShown());
  h.Click(h.Gear());
  ASSERT_TRUE(view->IsShown());
  EXPECT_TRUE(view->_soundToggle->IsOn());
  EXPECT_FALSE(view->_hapticsToggle->IsOn());
  EXPECT_EQ(view->_hapticsState->GetText(), "OFF");
  // One click has to reach three places: the live setting, the label beside the switch and the
  // stored value.
  h.Click(h.Switch(view->_soundToggle));
  EXPECT_FALSE(h.settings.SoundEnabled());
  EXPECT_EQ(view->_soundState->GetText(), "OFF");
  EXPECT_EQ(h.store.values[SettingsKeys::SoundEnabledKey], "false");
  h.Click(h.Switch(view->_hapticsToggle));
  EXPECT_TRUE(h.settings.HapticsEnabled());
  h.Click(view->_buttonClose->GetGameObject()->GetComponent<Engine::Image>());
  EXPECT_FALSE(view->IsShown());
  // Opened again, it shows what was set.
  h.Click(h.Gear());
  EXPECT_FALSE(view->_soundToggle->IsOn());
  EXPECT_TRUE(view->_hapticsToggle->IsOn());
}

}  // namespace
