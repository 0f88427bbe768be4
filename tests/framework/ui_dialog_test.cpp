/*
 * Runs dialogs, a joystick and the input system together by feeding pointer events to the UI
 * system. A drag reaches the stick, the input system reports it through OnInput, and a shown
 * dialog blocks that flow until it is hidden. The dialogs find the input system through the scene
 * registry, so the fixture registers it there before a test shows one.
 */
#include "framework/ui_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/game_systems.h"
#include "framework/gameplay_joystick.h"
#include "framework/input_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"

using namespace GameFramework;

namespace {
struct Dialog : UIDialog<int> {};

/// A HUD with the joystick and one full-screen dialog above it, the input system in the
/// scene registry as the level registers it.
struct Hud {
  Engine::World world;
  // Taken from world, so world has to stay declared above it.
  Engine::UiSystem& ui = world.Module<Engine::UiSystem>();
  Engine::Joystick* stick = nullptr;
  Dialog* dialog = nullptr;
  Dialog* second = nullptr;
  // Owned here, while the registry receives a raw pointer; a test can therefore end its life early
  // with reset.
  std::unique_ptr<InputSystem> input;
  std::vector<glm::vec2> seen;
  Hud() {
    // With a GameSystems instance left from an earlier test, the one added next would destroy
    // itself.
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    ui.SetScreenSize(1080, 1920);
    auto* canvas = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    auto* j = Engine::GameObject::Create("Joystick", &canvas->GetTransform());
    stick = j->AddComponent<Engine::Joystick>();
    j->AddComponent<GameplayJoystick>();
    dialog = MakeDialog(canvas, "Dialog");
    second = MakeDialog(canvas, "Second");
    input = std::make_unique<InputSystem>(&canvas->GetTransform());
    // The callback captures this, so a Hud must not be copied or moved after construction.
    input->OnInput.Add([this](glm::vec2 v) { seen.push_back(v); });
    GameSystems::SceneServices()->Register<InputSystem>(input.get());
    world.Step(1.0 / 60.0);
  }
  static Dialog* MakeDialog(Engine::Canvas* canvas, const char* name) {
    auto* go = Engine::GameObject::Create(name, &canvas->GetTransform());
    go->AddComponent<Engine::Image>()->Stretch();  // the backdrop takes every press
    auto* d = go->AddComponent<Dialog>();
    // Starts hidden, or its full-screen backdrop would swallow the presses meant for the joystick.
    go->SetActive(false);
    return d;
  }
  void Drag(glm::vec2 from, glm::vec2 to) {
    ui.PointerDown(from);
    ui.PointerMove(to);
  }
};
}  // namespace

TEST(UIDialog, ShowGrowsTheDialogFromItsStartScaleToFullSize) {
  Hud h;
  h.dialog->_startScale = 0.5f;
  h.dialog->Show(0);
  EXPECT_TRUE(h.dialog->IsShown());
  // The start scale applies within Show itself, before a frame has run.
  EXPECT_FLOAT_EQ(h.dialog->GetTransform().LocalScale().x, 0.5f);
  // 30 frames are half a second, enough for the growth to finish.
  for (int i = 0; i < 30; ++i) h.world.Step(1.0 / 60.0);
  EXPECT_FLOAT_EQ(h.dialog->GetTransform().LocalScale().x, 1.0f);
  h.dialog->Hide();
  EXPECT_FALSE(h.dialog->IsShown());
}

TEST(UIDialog, AShownDialogStopsTheWorkerAndTheJoystickMovesNothingUntilItIsHidden) {
  Hud h;
  h.Drag({540, 1500}, {540 + 180, 1500});  // full deflection to the right
  ASSERT_FALSE(h.seen.empty());
  EXPECT_EQ(h.seen.back(), glm::vec2(1, 0));
  h.dialog->Show(0);
  // The block sends a zero vector to the listeners; without it a worker would keep walking on the
  // last value, (1, 0).
  EXPECT_EQ(h.seen.back(), glm::vec2(0, 0));  // stopped at once
  h.ui.PointerMove({540 - 120, 1500 - 120});  // the held finger keeps dragging, both axes
  // The finger never lifted, so the stick may still be following it, but its movement must not get
  // past the block.
  EXPECT_EQ(h.input->LastInput(), glm::vec2(0, 0));
  h.ui.PointerUp({540 - 120, 1500 - 120});
  EXPECT_FALSE(h.ui.PointerDown({540, 1500}) && h.stick->IsHeld()) << "a new press lands on the dialog";
  h.ui.PointerUp({540, 1500});
  h.dialog->Hide();
  // 180 units to the left is full deflection again, so input works normally once the dialog is
  // gone and the old press has ended.
  h.Drag({540, 1500}, {540 - 180, 1500});
  EXPECT_EQ(h.input->LastInput(), glm::vec2(-1, 0));
}

TEST(UIDialog, TheJoystickStaysBlockedWhileAnyDialogIsShown) {
  Hud h;
  h.dialog->Show(0);
  h.second->Show(0);
  h.dialog->Show(0);  // shown twice, released once
  h.dialog->Hide();
  // The block belongs to each dialog, not to each Show call: one Hide undoes both Shows of the
  // first, and the second still holds its own.
  EXPECT_TRUE(h.input->IsBlocked());
  h.second->GetGameObject()->SetActive(false);  // closed by its object going
  EXPECT_FALSE(h.input->IsBlocked());
}

TEST(UIDialog, ADialogOutlivingTheInputSystemReleasesNothing) {
  Hud h;
  h.dialog->Show(0);
  h.input.reset();
  h.dialog->Hide();  // must not touch the gone input system
  EXPECT_FALSE(h.dialog->IsShown());
}
