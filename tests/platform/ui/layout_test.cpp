/*
 * Places widgets by anchor, offset and size and compares the resulting screen rectangles with
 * values worked out by hand. The canvas tests read ScreenRect straight after placing, while the
 * VerticalLayout tests call Layout first, since that pass arranges the children. Layout
 * coordinates have y up from the lower left, but the rectangles are in pixels with y down from the
 * top left. The last test does the same for text size.
 */
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/vertical_layout.h"
#include "ui_fixture.h"

using namespace Engine;
using UiTest::ExpectRect;

namespace {
struct ScreenCase {
  int w, h;
  float scale;  // expected pixels per reference unit
};
// The landscape window is expected at the same scale as the portrait one of equal area. Neither
// its width ratio 1920/1080 = 1.78 nor its height ratio 1080/1920 = 0.56 gives 1 alone.
const ScreenCase kScreens[] = {{540, 960, 0.5f}, {1080, 1920, 1.0f}, {1920, 1080, 1.0f}};
}  // namespace

TEST(CanvasLayout, CornerWidgetsKeepTheirMarginsAtEveryWindowSize) {
  for (const ScreenCase& c : kScreens) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    UiTest::Screen s(c.w, c.h);
    EXPECT_NEAR(s.canvas->ScaleFactor(), c.scale, 1e-4f);
    // Coins at the top right, 40 units in from both edges.
    auto* coins = s.Add<Image>("Coins");
    coins->Place({1, 1}, {-40, -40}, {300, 120});
    // The one point given to Place is both anchor and pivot, so the offset runs from corner to
    // corner. At 540x960 this is x 540 - 170 = 370, y 20, size 150 by 60.
    ExpectRect(coins->ScreenRect(), c.w - (40 + 300) * c.scale, 40 * c.scale, 300 * c.scale, 120 * c.scale);
    // Drop button at the lower left.
    auto* drop = s.Add<Image>("Drop");
    drop->Place({0, 0}, {60, 260}, {200, 200});
    // The offset counts up from the bottom, so the top edge is the window height less 460 units:
    // 960 - 230 = 730 at half scale.
    ExpectRect(drop->ScreenRect(), 60 * c.scale, c.h - (260 + 200) * c.scale, 200 * c.scale, 200 * c.scale);
    // A stage bar centred at the top, and a full-width strip stretched over the top 12 %.
    auto* bar = s.Add<Image>("Bar");
    bar->Place({0.5f, 1}, {0, -60}, {600, 70});
    ExpectRect(bar->ScreenRect(), c.w * 0.5f - 300 * c.scale, 60 * c.scale, 600 * c.scale, 70 * c.scale);
    auto* strip = s.Add<Image>("Strip");
    // With the anchors apart, SizeDelta is added to the span between them, so zero fills it
    // exactly. Anchors are fractions of the parent, which is why no scale appears in the expected
    // height.
    strip->SetAnchors({0, 0.88f}, {1, 1}).SizeDelta = {0, 0};
    ExpectRect(strip->ScreenRect(), 0, 0, float(c.w), c.h * 0.12f);
  }
}

TEST(CanvasLayout, ChildrenLayOutInsideTheirParentAndStretchWithMargins) {
  UiTest::Screen s(1080, 1920);
  auto* panel = s.Add<Image>("Panel");
  panel->Place({0.5f, 0.5f}, {0, 0}, {800, 600});
  auto* inner = s.Add<Image>("Inner", &panel->GetTransform());
  // The margins are left, right, bottom, top: x 140 + 20, y 660 + 80, width 800 - 60 and height
  // 600 - 140.
  inner->Stretch(20, 40, 60, 80);
  ExpectRect(panel->ScreenRect(), 140, 660, 800, 600);
  ExpectRect(inner->ScreenRect(), 160, 740, 740, 460);
  EXPECT_NEAR(inner->Size().x, 740, 0.01f);
}

TEST(CanvasLayout, ObjectScaleShrinksAWidgetAndItsChildrenAboutThePivot) {
  UiTest::Screen s(1080, 1920);
  auto* dialog = s.Add<Image>("Dialog");
  dialog->Place({0.5f, 0.5f}, {0, 0}, {800, 600});
  auto* child = s.Add<Image>("Close", &dialog->GetTransform());
  child->Place({1, 1}, {0, 0}, {100, 100});
  dialog->GetTransform().SetLocalScale(glm::vec3(0.5f));
  // Half of 800 by 600 about the centre (540,960) starts at (340,810). The child keeps to the top
  // right corner, so its left edge is 740 - 50 = 690.
  ExpectRect(dialog->ScreenRect(), 340, 810, 400, 300);
  ExpectRect(child->ScreenRect(), 690, 810, 50, 50);
  // Hit testing follows the drawn shape, not the unscaled one.
  EXPECT_FALSE(dialog->ContainsScreenPoint({200, 960}));
  EXPECT_TRUE(dialog->ContainsScreenPoint({540, 960}));
}

TEST(VerticalLayout, StacksActiveChildrenFromTheTopWithPaddingAndSpacing) {
  UiTest::Screen s(1080, 1920);
  auto* list = s.Add<Image>("List");
  list->Place({0.5f, 0.5f}, {0, 0}, {600, 1000});
  auto* layout = list->GetGameObject()->AddComponent<VerticalLayout>();
  // The order is left, right, top, bottom. Rows are therefore 600 - 10 - 20 = 570 wide, whatever
  // width they ask for, and keep their own height of 150.
  layout->Pad = {10, 20, 30, 40};
  layout->Spacing = 15;
  Image* rows[3];
  for (int i = 0; i < 3; ++i) {
    rows[i] = s.Add<Image>("Row" + std::to_string(i), &list->GetTransform());
    rows[i]->SizeDelta = {100, 150};
  }
  // A hidden row takes neither height nor spacing, so the third row moves up into the second
  // place.
  rows[1]->GetGameObject()->SetActive(false);
  s.ui.Layout();
  Rect top = list->ScreenRect();  // 240, 460
  ExpectRect(rows[0]->ScreenRect(), top.x + 10, top.y + 30, 570, 150);
  ExpectRect(rows[2]->ScreenRect(), top.x + 10, top.y + 30 + 150 + 15, 570, 150);
  // Re-activating a row pushes the next one down on the next layout.
  rows[1]->GetGameObject()->SetActive(true);
  s.ui.Layout();
  EXPECT_NEAR(rows[2]->ScreenRect().y, top.y + 30 + 2 * (150 + 15), 0.01f);
  layout->FitHeightToContent = true;
  s.ui.Layout();
  EXPECT_NEAR(list->Size().y, 30 + 40 + 3 * 150 + 2 * 15, 0.01f);
}

TEST(VerticalLayout, ForcedExpansionSharesTheInnerHeightAndAlignsNarrowChildren) {
  UiTest::Screen s(1080, 1920);
  auto* box = s.Add<Image>("Box");
  box->Place({0, 1}, {0, 0}, {400, 300});
  auto* layout = box->GetGameObject()->AddComponent<VerticalLayout>();
  layout->ControlChildWidth = false;
  layout->ControlChildHeight = true;
  layout->ChildForceExpandHeight = true;
  layout->ChildAlignment = TextAlign::Upper;
  auto* a = s.Add<Image>("A", &box->GetTransform());
  auto* b = s.Add<Image>("B", &box->GetTransform());
  // The height of 10 gives way to an equal share, 300 / 2 = 150. The width of 100 is kept and
  // centred, at (400 - 100) / 2 = 150.
  a->SizeDelta = b->SizeDelta = {100, 10};
  s.ui.Layout();
  ExpectRect(a->ScreenRect(), 150, 0, 100, 150);
  ExpectRect(b->ScreenRect(), 150, 150, 100, 150);
}

TEST(Text, ShrinkToFitKeepsALongNumberInsideItsBox) {
  UiTest::Screen s(540, 960);
  auto* t = s.Add<Text>("Coins");
  t->Place({0.5f, 0.5f}, {0, 0}, {200, 80});
  t->FontSize = 80;
  t->SetText("1234567890");
  // 80 units are 40 pixels here and the box is 100 pixels wide, which leaves ten digits 10 pixels
  // each, too little at full size.
  float full = t->FontSize * s.canvas->ScaleFactor();
  EXPECT_FLOAT_EQ(t->PixelSize(), full);
  t->ShrinkToFit = true;
  EXPECT_LT(t->PixelSize(), full);
  EXPECT_LE(UiSystem::MeasureText(t->GetText(), t->PixelSize()).x, t->ScreenRect().w + 0.5f);
}
