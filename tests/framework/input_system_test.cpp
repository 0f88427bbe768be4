/*
 * Checks the layer that turns joystick drags into movement vectors for the game. InputSystem looks
 * for the joystick below a given parent, takes horizontal and vertical changes as separate calls
 * and reports a vector through OnInput when one of them changes. Some tests call it directly,
 * others send pointer events through the UI system. Blocks are held per owner, and steering
 * resumes when the last owner lets go.
 */
#include <vector>

#include <gtest/gtest.h>

#include "framework/gameplay_joystick.h"
#include "framework/input_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/joystick.h"
#include "platform/ui/ui_system.h"

using namespace GameFramework;

namespace {
struct InputRig {
  Engine::World world;
  Engine::Joystick* stick;
  std::vector<glm::vec2> seen;
  // Declared last, so it is destroyed before the world that holds its joystick.
  std::unique_ptr<InputSystem> input;
  InputRig() {
    world.Module<Engine::UiSystem>().SetScreenSize(1080, 1920);
    auto* hud = Engine::GameObject::Create("HUD")->AddComponent<Engine::Canvas>();
    auto* go = Engine::GameObject::Create("Joystick", &hud->GetTransform());
    stick = go->AddComponent<Engine::Joystick>();
    go->AddComponent<GameplayJoystick>();
    // The search for a joystick needs the HUD and its child in place, so this comes after both are
    // created.
    input = std::make_unique<InputSystem>(&hud->GetTransform());
    input->OnInput.Add([this](glm::vec2 v) { seen.push_back(v); });
  }
};
}  // namespace

TEST(InputSystem, FindsTheJoystickBelowItsParentEvenWhileHidden) {
  Engine::World world;
  auto* hud = Engine::GameObject::Create("HUD");
  auto* go = Engine::GameObject::Create("Joystick", &hud->GetTransform());
  go->AddComponent<GameplayJoystick>();
  hud->SetActive(false);
  EXPECT_TRUE(InputSystem(&hud->GetTransform()).HasJoystick());
  EXPECT_FALSE(InputSystem(nullptr).HasJoystick());
  EXPECT_FALSE(InputSystem(&Engine::GameObject::Create("Empty")->GetTransform()).HasJoystick());
}

TEST(InputSystem, ReleasingAlwaysReportsZeroEvenWhenAlreadyZero) {
  InputRig r;
  r.input->InputUp({0.3f, 0.4f});
  // The position passed on release is ignored, and a second release is reported although the
  // vector is already zero.
  r.input->InputUp({0, 0});
  EXPECT_EQ(r.seen, (std::vector<glm::vec2>{{0, 0}, {0, 0}}));
}

TEST(InputSystem, AnXOnlyDragReportsOncePerChangeAndRepeatsReportNothing) {
  InputRig r;
  r.input->InputHorizontalDrag(0.5f);
  // The vertical value is unchanged at 0, so this call reports nothing; otherwise (0.5, 0) would
  // appear twice.
  r.input->InputVerticalDrag(0);
  r.input->InputHorizontalDrag(0.5f);
  r.input->InputVerticalDrag(0);
  r.input->InputHorizontalDrag(0.7f);
  EXPECT_EQ(r.seen, (std::vector<glm::vec2>{{0.5f, 0}, {0.7f, 0}}));
}

TEST(InputSystem, ADragChangingBothAxesReportsNewXOldYThenNewXNewY) {
  InputRig r;
  r.input->InputHorizontalDrag(0.2f);
  r.input->InputVerticalDrag(0.3f);
  r.seen.clear();
  // The axes arrive one after the other, so the first report pairs the new x with the old y of
  // 0.3.
  r.input->InputHorizontalDrag(-0.6f);
  r.input->InputVerticalDrag(0.8f);
  EXPECT_EQ(r.seen, (std::vector<glm::vec2>{{-0.6f, 0.3f}, {-0.6f, 0.8f}}));
}

TEST(InputSystem, FollowsTheOnScreenJoystickFromPressToRelease) {
  InputRig r;
  auto& ui = r.world.Module<Engine::UiSystem>();
  ui.PointerDown({500, 1500});  // press: zero drag, nothing changes
  ui.PointerMove({590, 1500});
  // 90 pixels read as half deflection. Screen y falls from 1500 to 1410, yet the reported y is
  // +0.5, so moving up counts as positive.
  ui.PointerMove({590, 1410});
  ui.PointerUp({590, 1410});
  EXPECT_EQ(r.seen, (std::vector<glm::vec2>{{0.5f, 0}, {0.5f, 0.5f}, {0, 0}}));
  EXPECT_EQ(r.input->LastInput(), glm::vec2(0.0f));
}

TEST(InputSystem, StopsListeningWhenDestroyed) {
  InputRig r;
  r.input.reset();
  // The joystick still exists and still receives the touch; only its listener has gone.
  r.world.Module<Engine::UiSystem>().PointerDown({500, 1500});
  r.world.Module<Engine::UiSystem>().PointerMove({590, 1500});
  EXPECT_TRUE(r.seen.empty());
}

TEST(InputSystem, AThumbHeldThroughABlockSteersAgainWhenTheLastBlockLifts) {
  InputRig r;
  auto& ui = r.world.Module<Engine::UiSystem>();
  ui.PointerDown({500, 1500});
  ui.PointerMove({590, 1500});
  // Only the addresses matter, as two distinct owners for Block and Unblock; the values are never
  // used.
  int shot = 0, dialog = 0;
  r.input->Block(&shot);  // the worker stops at once
  ui.PointerMove({590, 1410});  // ignored while held
  r.input->Block(&dialog);
  r.input->Unblock(&shot);  // still held by the other
  EXPECT_EQ(r.seen, (std::vector<glm::vec2>{{0.5f, 0}, {0, 0}}));
  // The thumb has not moved since, yet the worker walks on where it points.
  r.input->Unblock(&dialog);
  // The thumb's latest place is (590, 1410), reached during the block. It comes back one axis at a
  // time, x and then y, hence two reports.
  EXPECT_EQ(r.seen, (std::vector<glm::vec2>{{0.5f, 0}, {0, 0}, {0.5f, 0}, {0.5f, 0.5f}}));
  // A thumb lifted during the block leaves the worker standing.
  r.input->Block(&shot);
  ui.PointerUp({590, 1410});
  r.seen.clear();
  r.input->Unblock(&shot);
  EXPECT_EQ(r.input->LastInput(), glm::vec2(0.0f));
  // Unblocking may or may not report something, but whatever it reports must be zero.
  for (glm::vec2 v : r.seen) EXPECT_EQ(v, glm::vec2(0.0f));
}
