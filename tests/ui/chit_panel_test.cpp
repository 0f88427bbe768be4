/*
 * Works the panel through injected pointer and keyboard input and checks what arrives in the
 * player data, the factory data and the level scene. Panel sets up a world, a database over an
 * in-memory store and a Level scene that does nothing but count its loads, so a reload shows up as
 * a number. Injected input is handled when the world is stepped, which is why Click and Type step
 * frames themselves.
 */
#include "ui/chit_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "framework/game_systems.h"
#include "persistence/game_data_base.h"
#include "persistence/save_restore.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "support/memory_store.h"

namespace {

using namespace GameFramework;

using TestSupport::MemoryStore;

/// The panel on a 540 × 960 canvas over a database with the given presets.
struct Panel {
  Engine::World world;
  MemoryStore store;
  GameDataBase db;
  GameUI::ChitPanelPresenter* presenter = nullptr;
  int loads = 0;  ///< loads of the level scene since the panel was built

  explicit Panel(std::optional<std::vector<PresetData>> presets) {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    db.Initialize(&store);
    // Assigned after Initialize and before the panel is built, so the drop-down finds the list
    // when it is filled. An empty optional stands for a database without a preset list.
    db.Presets().Presets = std::move(presets);
    GameSystems::Services()->Register<GameDataBase>(&db);
    world.Module<Engine::Input>();
    world.Module<Engine::UiSystem>().SetScreenSize(540, 960);
    world.RegisterScene("Level", [this] { ++loads; });
    world.LoadScene("Level");
    // Forgets the first load, made just above, so that tests count only the reloads the panel asks
    // for.
    loads = 0;
    auto* canvas = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    presenter = GameUI::BuildChitPanel(&canvas->GetTransform());
    presenter->GetGameObject()->SetActive(true);
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(1.0 / 60.0);
  }
  void Click(Engine::Component* c) {
    // Brings the rectangles up to date before one is read; otherwise the click could land where
    // the control used to be.
    world.Module<Engine::UiSystem>().Layout();
    // The component's object must also carry an Image, as its rectangle gives the point to press.
    const glm::vec2 at = c->GetGameObject()->GetComponent<Engine::Image>()->ScreenRect().Center();
    auto& input = world.Module<Engine::Input>();
    // Press and release fall in separate frames, so the UI sees the button held before it is let
    // go.
    input.InjectPointerDown(at);
    Frames(1);
    input.InjectPointerUp(at);
    Frames(1);
  }
  /// Clicks the coins field, types `text`, presses Enter.
  void Type(const std::string& text) {
    // The click gives the field the focus; without it the typed text would have nowhere to go.
    Click(View()->_coinsInputField);
    auto& input = world.Module<Engine::Input>();
    input.InjectText(text);
    input.InjectKey(Engine::Key::Enter, true);
    input.InjectKey(Engine::Key::Enter, false);
    Frames(1);
  }
  GameUI::ChitPanelView* View() const { return presenter->View(); }
};

// The two serialized texts differ, so a test can tell which preset was applied.
std::vector<PresetData> TwoPresets() {
  return {{"Bicycle line open", R"({"Models":[1]})"}, {"All lines open", R"({"Models":[3]})"}};
}

TEST(ChitPanel, TypedCoinsAreSetByTheButtonAndTextThatIsNoNumberGivesZero) {
  Panel p(TwoPresets());
  // The whole text must be a number: "12x" gives 0, not 12, while a minus sign is accepted.
  const std::pair<const char*, int> cases[] = {{"1500", 1500}, {"abc", 0}, {"12x", 0}, {"-40", -40}, {"", 0}};
  for (auto [text, coins] : cases) {
    // No case expects 777, so a matching result shows that the button wrote the value, even where
    // that is 0.
    p.db.PlayerData().SetCoins(777);
    // Empties the field, so the text of the previous case does not run into the next one.
    p.View()->_coinsInputField->SetText("", false);
    p.Type(text);
    p.Click(p.View()->_buttonCoinsUpdate);
    EXPECT_EQ(p.db.PlayerData().Coins(), coins) << text;
    if (coins == -40) {  // saved
      EXPECT_NE(p.store.values[GameDataBase::PlayerDataKey].find("-40"), std::string::npos);
    }
  }
}

TEST(ChitPanel, ListsThePresetsAndAppliesTheSelectedOneByReloadingTheLevel) {
  Panel p(TwoPresets());
  Engine::Dropdown* list = p.View()->_presetDropdown;
  EXPECT_EQ(list->Options(), (std::vector<std::string>{"Bicycle line open", "All lines open"}));
  ASSERT_NE(p.presenter->Preset(), nullptr);
  EXPECT_EQ(p.presenter->Preset()->PresetName, "Bicycle line open");  // the first one selected
  p.Click(list);
  ASSERT_TRUE(list->IsExpanded());
  // The items appear with the expanded list, so they need a layout before their rectangles can be
  // read.
  p.world.Module<Engine::UiSystem>().Layout();
  Engine::GameObject* second = list->ItemObjects()[1];
  const glm::vec2 at = second->GetComponent<Engine::Image>()->ScreenRect().Center();
  p.world.Module<Engine::Input>().InjectPointerDown(at);
  p.Frames(1);
  p.world.Module<Engine::Input>().InjectPointerUp(at);
  p.Frames(1);
  EXPECT_EQ(p.presenter->Preset()->PresetName, "All lines open");
  p.Click(p.View()->_buttonApplyPreset);
  // The preset's text is taken over unchanged as the factory's saved state.
  EXPECT_EQ(p.db.FactoryData().SerializedData(), R"({"Models":[3]})");
  EXPECT_EQ(p.loads, 1);  // the level restores from it
}

TEST(ChitPanel, WithAnEmptyOrAbsentPresetListTheDropDownIsEmptyAndApplyDoesNothing) {
  for (bool absent : {false, true}) {
    Panel p(absent ? std::nullopt : std::optional<std::vector<PresetData>>(std::vector<PresetData>{}));
    // A marker that must survive the click on Apply when nothing is selected.
    p.db.FactoryData().SetSerializedData("kept");
    EXPECT_TRUE(p.View()->_presetDropdown->Options().empty()) << absent;
    EXPECT_EQ(p.presenter->Preset(), nullptr);
    p.Click(p.View()->_buttonApplyPreset);
    EXPECT_EQ(p.db.FactoryData().SerializedData(), "kept");
    EXPECT_EQ(p.loads, 0) << absent;
  }
}

TEST(ChitPanel, AReloadThatFailsShowsItsMessageAndKeepsTheLevel) {
  Panel p(TwoPresets());
  // Stands in for the real reload: it reports failure by returning false and explains it through
  // the error string.
  p.presenter->SetReloadAssets([](std::string* error) {
    *error = "Settings/GameBalance.json: _playerStartCoins must be a number";
    return false;
  });
  p.Click(p.View()->_buttonReloadAssets);
  EXPECT_NE(p.View()->_message->GetText().find("GameBalance.json"), std::string::npos) << p.View()->_message->GetText();
  EXPECT_EQ(p.loads, 0);
  p.presenter->SetReloadAssets([](std::string*) { return true; });
  // Called directly, since Click steps frames and the panel would be rebuilt before its message
  // could be read.
  p.presenter->ReloadAssets();
  EXPECT_EQ(p.View()->_message->GetText(), "Assets reloaded");
  p.Frames(1);  // the level is rebuilt at the end of the frame (and the panel with it)
  EXPECT_EQ(p.loads, 1);
}

}  // namespace
