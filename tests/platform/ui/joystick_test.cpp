/*
 * Presses, drags and releases a Joystick through the UI system and checks its value, its handle
 * position and the order of its events. Stick supplies a world where pixels and reference units
 * agree, and Recorder turns each event into a short string so that whole sequences can be
 * compared. Declare the Recorder after the Stick, because its destructor still uses the joystick.
 * Screen y runs down while joystick values have y up.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "ui_fixture.h"

using namespace Engine;

namespace {
// Records every event in order as text, e.g. "H0.5 V0 Down(0.5,0)".
struct Recorder {
  std::vector<std::string> events;
  // snprintf rather than string concatenation: GCC 12 warns falsely on the latter.
  static std::string E(const char* name, glm::vec2 v) {
    char b[48];
    // Adding 0.0f turns a negative zero into a plain zero, which would otherwise print as -0 and
    // break the string comparison.
    std::snprintf(b, sizeof b, "%s(%.3g,%.3g)", name, v.x + 0.0f, v.y + 0.0f);
    return b;
  }
  static std::string E(const char* name, float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%.3g", name, v + 0.0f);
    return b;
  }
  // Each handler is added with this as its key, so the destructor can remove exactly these and
  // leave other listeners alone.
  explicit Recorder(Joystick& j) : stick(&j) {
    j.OnDown.Add([this](glm::vec2 v) { events.push_back(E("Down", v)); }, this);
    j.OnUp.Add([this](glm::vec2 v) { events.push_back(E("Up", v)); }, this);
    j.OnHorizontalDrag.Add([this](float x) { events.push_back(E("H", x)); }, this);
    j.OnVerticalDrag.Add([this](float y) { events.push_back(E("V", y)); }, this);
  }
  // The stick outlives the recorder and still raises OnUp when the world goes.
  ~Recorder() {
    stick->OnDown.RemoveKey(this);
    stick->OnUp.RemoveKey(this);
    stick->OnHorizontalDrag.RemoveKey(this);
    stick->OnVerticalDrag.RemoveKey(this);
  }
  Joystick* stick;
};

struct Stick {
  UiTest::Screen s{1080, 1920};  // one reference unit = one pixel
  Joystick* j = s.Add<Joystick>("Joystick");
  // This frame runs before a test can attach a Recorder, so nothing raised in it shows up in the
  // events.
  Stick() { s.Frame(); }
};
}  // namespace

TEST(Joystick, PressShowsTheBaseAtTheFingerAndRaisesDragThenDown) {
  Stick t;
  Recorder r(*t.j);
  EXPECT_FALSE(t.j->IsVisible());
  EXPECT_TRUE(t.s.ui.PointerDown({300, 1500}));
  EXPECT_TRUE(t.j->IsVisible());
  EXPECT_EQ(t.j->CenterPx(), glm::vec2(300, 1500));
  // A press counts as a drag of zero length, so both axes report 0 before Down.
  EXPECT_EQ(r.events, (std::vector<std::string>{"H0", "V0", "Down(0,0)"}));
}

TEST(Joystick, DragValuesAreOffsetOverRadiusWithDeadZoneAxesAndClamp) {
  struct Case {
    const char* what;
    AxisOptions axes;
    glm::vec2 offsetPx;  // screen pixels from the press, y down
    glm::vec2 expected;  // y up
  };
  // Offsets are divided by this radius, so 90 pixels give 0.5. It has to match the joystick's
  // default radius.
  const float R = 180;
  // The unused axis is dropped before the dead zone and the clamp. For (90,-170) the full length
  // is 192 pixels, beyond the radius, and clamping first would give about 0.47 instead of 0.5. For
  // (10,-170) just 10/180 = 0.06 remains, which falls in the dead zone. Past the dead zone values
  // are not rescaled: 0.11 stays 0.11.
  const Case cases[] = {
      {"half right", AxisOptions::Both, {90, 0}, {0.5f, 0}},
      {"screen up is +y", AxisOptions::Both, {0, -90}, {0, 0.5f}},
      {"beyond the radius clamps to length 1", AxisOptions::Both, {3 * R, -4 * R}, {0.6f, 0.8f}},
      {"inside the dead zone reads zero", AxisOptions::Both, {0.09f * R, 0}, {0, 0}},
      {"just outside the dead zone", AxisOptions::Both, {0.11f * R, 0}, {0.11f, 0}},
      {"horizontal only drops y", AxisOptions::Horizontal, {90, -170}, {0.5f, 0}},
      {"vertical only drops x", AxisOptions::Vertical, {170, 90}, {0, -0.5f}},
      {"a dropped axis can leave the rest in the dead zone", AxisOptions::Horizontal, {10, -170}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stick t;
    t.j->Axes = c.axes;
    glm::vec2 press{500, 1500};
    t.s.ui.PointerDown(press);
    t.s.ui.PointerMove(press + c.offsetPx);
    EXPECT_NEAR(t.j->Value().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(t.j->Value().y, c.expected.y, 1e-4f);
    EXPECT_LE(glm::length(t.j->Value()), 1.0f + 1e-5f);
  }
}

TEST(Joystick, EachDragRaisesHorizontalThenVerticalAndReleaseReportsTheLastInput) {
  Stick t;
  t.s.ui.PointerDown({500, 1500});
  // Attached after the press so that the list starts with the drag.
  Recorder r(*t.j);
  t.s.ui.PointerMove({590, 1410});
  EXPECT_EQ(t.j->HandlePx(), glm::vec2(590, 1410));
  t.s.ui.PointerUp({590, 1410});
  // Up carries the value held before the reset, although Value() already reads zero once PointerUp
  // returns. Releasing at the last point adds no further drag events.
  EXPECT_EQ(r.events, (std::vector<std::string>{"H0.5", "V0.5", "Up(0.5,0.5)"}));
  EXPECT_EQ(t.j->Value(), glm::vec2(0.0f));
  EXPECT_FALSE(t.j->IsVisible());
}

TEST(Joystick, HandleStaysOnTheRimWhenTheFingerGoesFurther) {
  Stick t;
  t.s.ui.PointerDown({500, 1500});
  t.s.ui.PointerMove({500 + 1000, 1500});
  // The finger is 1000 pixels away, but the handle stops at 500 + 180 = 680.
  EXPECT_NEAR(t.j->HandlePx().x, 500 + t.j->Radius, 1e-3f);
}

TEST(Joystick, ScalesItsRadiusWithTheCanvas) {
  // Built without Stick, which is fixed at scale 1. Here the radius of 180 units is 90 pixels.
  UiTest::Screen s(540, 960);
  auto* j = s.Add<Joystick>("Joystick");
  s.ui.PointerDown({200, 800});
  s.ui.PointerMove({200 + 45, 800});  // 45 px = 90 reference units = half the radius
  EXPECT_NEAR(j->Value().x, 0.5f, 1e-4f);
}

TEST(Joystick, IgnoresPressesAboveItsAreaAndOnOtherWidgets) {
  Stick t;
  Recorder r(*t.j);
  // PointerDown returns whether a widget took the press. The limit is at y 768 of 1920, so 300 is
  // above the joystick's area.
  EXPECT_FALSE(t.s.ui.PointerDown({540, 300})) << "top 40 % of the screen";
  t.s.ui.PointerUp({540, 300});
  auto* drop = t.s.Add<Image>("Drop");
  drop->Place({0, 0}, {60, 260}, {200, 200});
  int clicks = 0;
  drop->GetGameObject()->AddComponent<Button>()->OnClick.Add([&] { ++clicks; });
  // The centre of Drop, which spans x 60 to 260 and y 1460 to 1660. That is inside the joystick's
  // area too, but Drop is the later sibling and takes the press.
  t.s.Click({160, 1920 - 360});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(r.events.empty());
  // Hidden or switched off: no joystick at all.
  t.j->GetGameObject()->SetActive(false);
  EXPECT_FALSE(t.s.ui.PointerDown({540, 1500}));
  t.s.ui.PointerUp({540, 1500});
  EXPECT_TRUE(r.events.empty());
}

TEST(Joystick, DisablingItWhileHeldReleasesIt) {
  Stick t;
  Recorder r(*t.j);
  t.s.ui.PointerDown({500, 1500});
  t.s.ui.PointerMove({680, 1500});
  // The release is raised inside this call, with no frame in between, and reports the full
  // deflection of 180/180. The finger's own release comes later.
  t.j->GetGameObject()->SetActive(false);
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.back(), "Up(1,0)");
  t.s.ui.PointerUp({680, 1500});
  EXPECT_EQ(r.events.back(), "Up(1,0)") << "no second release";
}
