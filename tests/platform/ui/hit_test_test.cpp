/*
 * Sends presses through the UI system and counts which OnClick handlers run, covering overlap,
 * blocking, canvas order and a button's own press states. MakeButton builds the targets,
 * Screen::Click or separate pointer calls drive them, and captured counters record the result.
 * Points are screen pixels while positions and sizes are reference units: equal at 1080x1920, two
 * units to a pixel at 540x960.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "ui_fixture.h"

using namespace Engine;

namespace {
// Anchors the widget at its parent's centre, with the Button on the same object as the Image that
// gives it its area. A null parent means the fixture's canvas, so successive calls make siblings
// in call order, which decides what lies on top.
Button* MakeButton(UiTest::Screen& s, const char* name, glm::vec2 pos, glm::vec2 size, Transform* parent = nullptr) {
  auto* img = s.Add<Image>(name, parent);
  img->Place({0.5f, 0.5f}, pos, size);
  return img->GetGameObject()->AddComponent<Button>();
}
}  // namespace

TEST(UiHitTesting, TheLaterSiblingIsOnTopAndTakesThePress) {
  UiTest::Screen s(1080, 1920);
  int below = 0, above = 0;
  // Below spans x 340 to 740 and Above 440 to 840, so x 790 meets one, 540 both and 390 the other.
  MakeButton(s, "Below", {0, 0}, {400, 400})->OnClick.Add([&] { ++below; });
  MakeButton(s, "Above", {100, 0}, {400, 400})->OnClick.Add([&] { ++above; });
  s.Click({540 + 250, 960});  // only the upper button covers this point
  s.Click({540, 960});        // both cover it
  s.Click({540 - 150, 960});  // only the lower one
  EXPECT_EQ(above, 2);
  EXPECT_EQ(below, 1);
}

TEST(UiHitTesting, InactiveAndNonTargetWidgetsAndNonBlockingGroupsLetPressesThrough) {
  struct Case {
    const char* what;
    void (*cover)(Image& cover, GameObject& go);
  };
  const Case cases[] = {
      {"inactive cover", [](Image&, GameObject& go) { go.SetActive(false); }},
      {"cover that is no raycast target", [](Image& img, GameObject&) { img.RaycastTarget = false; }},
      {"cover in a group that does not block", [](Image&, GameObject& go) { go.AddComponent<CanvasGroup>()->BlocksRaycasts = false; }},
      {"disabled cover component", [](Image& img, GameObject&) { img.SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiTest::Screen s(1080, 1920);
    int clicks = 0;
    MakeButton(s, "Button", {0, 0}, {300, 300})->OnClick.Add([&] { ++clicks; });
    auto* cover = s.Add<Image>("Cover");
    cover->Stretch();
    // The first click proves that the cover really blocks; without it a cover that never worked
    // would pass every case. No frame runs between the change and the second click, so it must
    // take effect at once.
    s.Click({540, 960});
    EXPECT_EQ(clicks, 0) << "a full-screen cover blocks";
    c.cover(*cover, *cover->GetGameObject());
    s.Click({540, 960});
    EXPECT_EQ(clicks, 1);
  }
}

TEST(UiHitTesting, HigherSortOrderCanvasIsHitFirstWhateverItsCreationOrder) {
  UiTest::Screen s(1080, 1920);
  int top = 0, bottom = 0;
  auto* overlay = GameObject::Create("Overlay")->AddComponent<Canvas>();
  overlay->SortOrder = 5;
  auto* img = s.Add<Image>("Top", &overlay->GetTransform());
  img->Place({0.5f, 0.5f}, {0, 0}, {300, 300});
  img->GetGameObject()->AddComponent<Button>()->OnClick.Add([&] { ++top; });
  // Bottom is made after Top, so creation order alone would favour it; SortOrder has to win.
  MakeButton(s, "Bottom", {0, 0}, {300, 300})->OnClick.Add([&] { ++bottom; });
  overlay->GetTransform().SetAsLastSibling();
  s.Click({540, 960});
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 0);
}

TEST(Button, ClicksOnlyWhenReleasedOverItAndWhileInteractable) {
  UiTest::Screen s(540, 960);
  int clicks = 0;
  Button* b = MakeButton(s, "Button", {0, 0}, {400, 200});
  b->OnClick.Add([&] { ++clicks; });
  glm::vec2 centre{270, 480};
  s.ui.PointerDown(centre);
  // At half scale the button covers x 170 to 370 and y 430 to 530, so this point is well outside
  // it.
  s.ui.PointerMove({10, 10});
  s.ui.PointerUp({10, 10});
  EXPECT_EQ(clicks, 0) << "dragged off before release";
  s.Click(centre);
  EXPECT_EQ(clicks, 1);
  b->Interactable = false;
  s.Click(centre);
  b->Interactable = true;
  // The button's own flag is on again here, so the next click is refused by the group alone.
  auto* group = b->GetGameObject()->AddComponent<CanvasGroup>();
  group->Interactable = false;
  s.Click(centre);
  EXPECT_EQ(clicks, 1);
  group->Interactable = true;
  s.Click(centre);
  EXPECT_EQ(clicks, 2);
}

TEST(Button, ShowsThePressedLookWhileHeldAndTheDisabledLookWhenNotInteractable) {
  UiTest::Screen s(540, 960);
  Button* b = MakeButton(s, "Button", {0, 0}, {400, 200});
  auto* img = b->GetComponent<Image>();
  s.ui.PointerDown({270, 480});
  // The look is read after a stepped frame, in each state.
  s.Frame();
  EXPECT_LT(img->StateScale, 1.0f);
  s.ui.PointerUp({270, 480});
  s.Frame();
  EXPECT_EQ(img->StateScale, 1.0f);
  EXPECT_EQ(img->StateTint, glm::vec4(1.0f));
  b->Interactable = false;
  s.Frame();
  EXPECT_EQ(img->StateTint, b->DisabledTint);
}

TEST(Button, ADestroyedButtonDuringAPressIsNotCalledAgain) {
  UiTest::Screen s(540, 960);
  int clicks = 0;
  Button* b = MakeButton(s, "Button", {0, 0}, {400, 200});
  b->OnClick.Add([&] { ++clicks; });
  s.ui.PointerDown({270, 480});
  GameObject::Destroy(b->GetGameObject());
  // The frame carries out the destruction, so b must not be used below. The later points still lie
  // where the button was, which means a press that kept its target would try to click it.
  s.Frame();
  s.ui.PointerMove({280, 480});
  s.ui.PointerUp({280, 480});
  EXPECT_EQ(clicks, 0);
}
