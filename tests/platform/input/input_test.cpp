/*
 * Feeds injected keys, pointer events, text and window sizes to the input module of a small world
 * and checks what reaches a joystick, a text field and the UI. The shared fixture writes each
 * joystick event as a short string, so a test can compare a whole sequence, order included. Keys
 * steer the stick when a frame is stepped, whereas pointer and text input is delivered during the
 * inject call.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace Engine;

namespace {
struct Desk {
  std::vector<std::string> events;  // first, so that it outlives the world: the stick logs on teardown
  World world;
  // Members are initialized in order of declaration, so the world must stand before the references
  // taken from it.
  Input& input = world.Module<Input>();
  UiSystem& ui = world.Module<UiSystem>();
  Joystick* stick;
  Desk() {
    ui.SetScreenSize(1080, 1920);
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    stick = GameObject::Create("Joystick", &canvas->GetTransform())->AddComponent<Joystick>();
    // snprintf rather than string concatenation: GCC 12 warns falsely on the latter.
    stick->OnDown.Add([this](glm::vec2 v) { Log("Down(%.3g,%.3g)", v.x, v.y); });
    stick->OnUp.Add([this](glm::vec2 v) { Log("Up(%.3g,%.3g)", v.x, v.y); });
    stick->OnHorizontalDrag.Add([this](float x) { Log("H%.3g", x, 0); });
    stick->OnVerticalDrag.Add([this](float y) { Log("V%.3g", y, 0); });
    Frame();
  }
  void Frame() { world.Step(1.0 / 60.0); }
  void Log(const char* fmt, float a, float b) {
    char buf[48];
    // Adding 0.0f turns a negative zero into a plain one, so it prints as "0" and not "-0".
    // Formats with one placeholder ignore the second value.
    std::snprintf(buf, sizeof buf, fmt, a + 0.0f, b + 0.0f);
    events.emplace_back(buf);
  }
};
}  // namespace

TEST(KeyboardJoystick, AKeyStartsAVirtualPressAndReleasingAllKeysEndsIt) {
  Desk d;
  d.input.InjectKey(Key::Right, true);
  d.Frame();
  EXPECT_TRUE(d.stick->IsHeld());
  d.input.InjectKey(Key::W, true);
  d.Frame();
  d.Frame();  // held keys do not repeat the drag
  d.input.InjectKey(Key::Right, false);
  d.Frame();
  d.input.InjectKey(Key::W, false);
  d.Frame();
  EXPECT_FALSE(d.stick->IsHeld());
  // Right alone gives (1,0). Adding W makes a diagonal scaled to length one, 0.707 on each axis,
  // and letting Right go leaves (0,1), the value Up reports. The drag events come before Down.
  EXPECT_EQ(d.events, (std::vector<std::string>{"H1", "V0", "Down(1,0)", "H0.707", "V0.707", "H0", "V1", "Up(0,1)"}));
  EXPECT_EQ(d.stick->Value(), glm::vec2(0.0f));
}

TEST(KeyboardJoystick, OppositeKeysCancelAndAxisOptionsStillApply) {
  Desk d;
  d.stick->Axes = AxisOptions::Vertical;
  d.input.InjectKey(Key::A, true);
  d.input.InjectKey(Key::D, true);
  d.Frame();
  EXPECT_FALSE(d.stick->IsHeld()) << "left and right together steer nowhere";
  d.input.InjectKey(Key::Down, true);
  d.input.InjectKey(Key::A, false);
  d.Frame();
  // The direction is scaled to length one before the horizontal part is dropped, so y is -0.7071
  // and not -1.
  EXPECT_NEAR(d.stick->Value().y, -0.7071f, 1e-3f) << "down-left, with x dropped";
  EXPECT_EQ(d.stick->Value().x, 0.0f);
}

TEST(KeyboardJoystick, AFingerTakesOverFromTheKeysAndKeysWaitWhileItIsDown) {
  Desk d;
  d.input.InjectKey(Key::Left, true);
  d.Frame();
  d.input.InjectPointerDown({500, 1500});
  d.input.InjectPointerMove({590, 1500});
  d.Frame();
  EXPECT_NEAR(d.stick->Value().x, 0.5f, 1e-4f) << "the finger steers, not the held key";
  d.input.InjectPointerUp({590, 1500});
  d.Frame();  // the still-held key steers again
  // The key press is closed with its own Up before the finger's Down at zero. Moving 90 pixels
  // gives 0.5, so full deflection takes 180 on this screen. Once the finger lifts, the held key
  // starts a new press on the next frame.
  EXPECT_EQ(d.events, (std::vector<std::string>{"H-1", "V0", "Down(-1,0)", "Up(-1,0)", "H0", "V0", "Down(0,0)",
                                                "H0.5", "V0", "Up(0.5,0)", "H-1", "V0", "Down(-1,0)"}));
}

TEST(KeyboardJoystick, LosingWindowFocusReleasesKeysAndFinger) {
  Desk d;
  d.input.InjectKey(Key::Up, true);
  d.Frame();
  d.input.ReleaseAll();
  d.Frame();
  EXPECT_FALSE(d.stick->IsHeld());
  EXPECT_FALSE(d.input.IsKeyDown(Key::Up));
  d.input.InjectPointerDown({500, 1500});
  d.input.ReleaseAll();
  // No frame is stepped here: the finger's release takes effect within the call itself.
  EXPECT_FALSE(d.stick->IsHeld());
  EXPECT_FALSE(d.input.PointerHeld());
}

TEST(Input, InjectedEventsReachWidgetsTextFieldsAndTheScreenSize) {
  Desk d;
  auto* canvas = d.stick->GetCanvas();
  auto* img = GameObject::Create("Field", &canvas->GetTransform())->AddComponent<Image>();
  img->Place({0.5f, 1}, {0, -200}, {600, 120});
  auto* text = GameObject::Create("Text", &img->GetTransform())->AddComponent<Text>();
  auto* field = img->GetGameObject()->AddComponent<InputField>();
  field->TextComponent = text;
  // The field hangs 200 below the middle of the top edge and pointer y counts downwards, so this
  // point lies on it. The press gives it focus, which is what routes the text there, and Enter
  // then ends the editing but keeps the text.
  d.input.InjectPointerDown({540, 260});
  d.input.InjectPointerUp({540, 260});
  d.input.InjectText("7");
  d.input.InjectKey(Key::Enter, true);
  EXPECT_EQ(field->GetText(), "7");
  EXPECT_FALSE(field->IsFocused());
  EXPECT_TRUE(d.events.empty()) << "a press on a widget never reaches the joystick";

  d.input.InjectResize(540, 960);
  EXPECT_EQ(d.ui.ScreenSize(), glm::ivec2(540, 960));
  d.input.InjectResize(0, -3);  // nonsense sizes are ignored
  EXPECT_EQ(d.ui.ScreenSize(), glm::ivec2(540, 960));
  d.input.InjectKey(Key::Count, true);  // out of range: ignored
  EXPECT_FALSE(d.input.QuitRequested());
}
