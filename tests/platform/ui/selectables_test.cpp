/*
 * Clicks toggles, grouped tabs and a dropdown and checks their state, what they show and the
 * events they raise. Each test collects the event values in a vector, so a missing or surplus
 * event fails the comparison. Setting a value from code is checked beside clicking, including a
 * value that changes nothing and one out of range.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

using namespace Engine;

TEST(Toggle, ClickFlipsTheValueRaisesTheChangeAndShowsItsGraphic) {
  UiTest::Screen s(1080, 1920);
  auto* img = s.Add<Image>("Toggle");
  img->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
  auto* mark = s.Add<Image>("Check", &img->GetTransform());
  auto* t = img->GetGameObject()->AddComponent<Toggle>();
  t->Graphic = mark;
  std::vector<bool> seen;
  t->OnValueChanged.Add([&](bool on) { seen.push_back(on); });
  s.Frame();
  EXPECT_FALSE(mark->GetGameObject()->ActiveSelf());
  s.Click({540, 960});
  EXPECT_TRUE(t->IsOn());
  // No frame runs after the click, so the graphic has to follow the value at once.
  EXPECT_TRUE(mark->GetGameObject()->ActiveSelf());
  s.Click({540, 960});
  t->SetIsOn(false);  // no change, no event
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(ToggleGroup, TabsKeepExactlyOneOn) {
  UiTest::Screen s(1080, 1920);
  // The group may sit on any object, here the canvas: a tab joins through its Group pointer, not
  // by being a child.
  auto* group = s.canvas->GetGameObject()->AddComponent<ToggleGroup>();
  Toggle* tabs[2];
  for (int i = 0; i < 2; ++i) {
    auto* img = s.Add<Image>("Tab" + std::to_string(i));
    // The tabs span x 190 to 490 and 590 to 890, so the click at 740 can reach the second one
    // alone.
    img->Place({0.5f, 0.5f}, {i == 0 ? -200.0f : 200.0f, 0}, {300, 120});
    tabs[i] = img->GetGameObject()->AddComponent<Toggle>();
    tabs[i]->Group = group;
  }
  s.Frame();
  tabs[0]->SetIsOn(true);
  s.Click({540 + 200, 960});
  EXPECT_TRUE(tabs[1]->IsOn());
  EXPECT_FALSE(tabs[0]->IsOn());
  s.Click({540 + 200, 960});  // clicking the selected tab keeps it selected
  EXPECT_TRUE(tabs[1]->IsOn());
}

TEST(Dropdown, ClickOpensTheListAndChoosingAnOptionRaisesItsIndex) {
  UiTest::Screen s(1080, 1920);
  auto* img = s.Add<Image>("Dropdown");
  img->Place({0.5f, 0.5f}, {0, 300}, {500, 110});
  auto* caption = s.Add<Text>("Label", &img->GetTransform());
  caption->Stretch();
  auto* d = img->GetGameObject()->AddComponent<Dropdown>();
  d->CaptionText = caption;
  d->SetOptions({"Bicycle", "Motorcycle", "Old car"});
  EXPECT_EQ(caption->GetText(), "Bicycle");
  std::vector<int> seen;
  d->OnValueChanged.Add([&](int v) { seen.push_back(v); });

  Rect r = img->ScreenRect();
  s.Click(r.Center());
  ASSERT_TRUE(d->IsExpanded());
  ASSERT_EQ(d->ItemObjects().size(), 3u);
  // The click has just created the items and no frame has run since, so they need a layout pass
  // before their rectangles can be used as click points.
  s.ui.Layout();
  Rect item = d->ItemObjects()[2]->GetComponent<Image>()->ScreenRect();
  EXPECT_GT(item.y, r.y + r.h - 1) << "the list opens below the box";
  s.Click(item.Center());
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(d->Value(), 2);
  EXPECT_EQ(caption->GetText(), "Old car");
  s.Frame();

  // A click beside the open list closes it without a change.
  s.Click(r.Center());
  ASSERT_TRUE(d->IsExpanded());
  s.Click({20, 20});
  EXPECT_FALSE(d->IsExpanded());
  // One entry for both openings: closing from outside raised nothing.
  EXPECT_EQ(seen, std::vector<int>{2});
  d->SetValue(99);
  EXPECT_EQ(d->Value(), 2) << "out of range clamps to the last option";
}
