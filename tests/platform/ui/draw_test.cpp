#include <gtest/gtest.h>
#include <cmath>
#include <imgui.h>

#include "platform/ui/confetti.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"
#include "platform/ui/world_label.h"
#include "ui_fixture.h"

using namespace Engine;

namespace {
// Bounds and largest alpha of every vertex drawn.
struct Drawn {
  int vertices = 0;
  glm::vec2 lo{1e9f}, hi{-1e9f};
  int maxAlpha = 0;
};
Drawn Scan(ImDrawData* d) {
  Drawn r;
  for (int i = 0; i < d->CmdListsCount; ++i)
    for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer) {
      ++r.vertices;
      r.lo = glm::min(r.lo, glm::vec2(v.pos.x, v.pos.y));
      r.hi = glm::max(r.hi, glm::vec2(v.pos.x, v.pos.y));
      r.maxAlpha = std::max<int>(r.maxAlpha, int((v.col >> IM_COL32_A_SHIFT) & 0xFF));
    }
  return r;
}
}  // namespace

TEST(UiDrawing, EveryShapeDrawsInsideItsRectangleAndHiddenOnesDrawNothing) {
  const Sprite shapes[] = {Sprite::Rectangle, Sprite::RoundedRectangle, Sprite::Circle, Sprite::Ring,
                           Sprite::Coin, Sprite::Arrow, Sprite::HandPointer, Sprite::Wrench,
                           Sprite::Lock, Sprite::Plus, Sprite::Cross};
  for (Sprite shape : shapes) {
    SCOPED_TRACE(int(shape));
    UiTest::Screen s(540, 960);
    auto* img = s.Add<Image>("Icon");
    img->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
    img->Shape = shape;
    Drawn d = Scan(s.ui.BuildDrawData());
    ASSERT_GT(d.vertices, 0);
    Rect r = img->ScreenRect();
    const float aa = 1.5f;  // anti-aliasing fringe
    EXPECT_GE(d.lo.x, r.x - aa);
    EXPECT_GE(d.lo.y, r.y - aa);
    EXPECT_LE(d.hi.x, r.x + r.w + aa);
    EXPECT_LE(d.hi.y, r.y + r.h + aa);
    img->GetGameObject()->SetActive(false);
    EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 0);
  }
}

TEST(UiDrawing, FillAmountShortensBarsAndRadialFillsGrowWithTheAmount) {
  UiTest::Screen s(1080, 1920);
  auto* bar = s.Add<Image>("Bar");
  bar->Place({0, 1}, {0, 0}, {1000, 50});
  bar->Fill = FillMethod::Horizontal;
  bar->SetFillAmount(0.25f);
  EXPECT_NEAR(Scan(s.ui.BuildDrawData()).hi.x, 250, 1.5f);
  bar->SetFillAmount(3.0f);
  EXPECT_EQ(bar->FillAmount, 1.0f);
  bar->Shape = Sprite::Circle;
  bar->Fill = FillMethod::Radial360;
  bar->SizeDelta = {200, 200};
  bar->SetFillAmount(0.25f);  // a quarter clockwise from 12 o'clock: the upper right only
  Drawn q = Scan(s.ui.BuildDrawData());
  EXPECT_GE(q.lo.x, 100 - 1.5f);
  EXPECT_LE(q.hi.y, 100 + 1.5f);
  bar->SetFillAmount(0);
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 0);
}

// A drop shadow reaches the softness past its shape on every side, darkest (as four layers of
// a quarter of its colour over each other) next to the shape, for panels and round buttons.
TEST(UiDrawing, ASoftShadowReachesItsSoftnessAndIsDarkestNextToTheShape) {
  for (Sprite shape : {Sprite::RoundedRectangle, Sprite::Circle}) {
    SCOPED_TRACE(int(shape));
    UiTest::Screen s(1080, 1920);
    auto* img = s.Add<Image>("Panel");
    img->Place({0.5f, 0.5f}, {0, 0}, {300, 200});
    img->Shape = shape;
    img->CornerRadius = 40;
    img->Color = glm::vec4(0);  // the shadow alone
    img->Shadow = true;
    img->ShadowOffset = {0, 0};
    img->ShadowSoftness = 24;
    img->ShadowColor = {0, 0, 0, 0.4f};
    Drawn d = Scan(s.ui.BuildDrawData());
    Rect r = img->ScreenRect();
    if (shape == Sprite::Circle) r = Rect{r.x + 50, r.y, 200, 200};  // the circle inside the rectangle
    EXPECT_NEAR(d.lo.x, r.x - 24.5f, 0.6f);
    EXPECT_NEAR(d.lo.y, r.y - 24.5f, 0.6f);
    EXPECT_NEAR(d.hi.x, r.x + r.w + 24.5f, 0.6f);
    EXPECT_NEAR(d.hi.y, r.y + r.h + 24.5f, 0.6f);
    EXPECT_NEAR(d.maxAlpha, (1 - std::pow(1 - 0.1f, 4.0f)) * 255, 1.5f);
  }
}

TEST(UiDrawing, GroupAlphaMultipliesTheColoursOfEverythingBelow) {
  UiTest::Screen s(540, 960);
  auto* panel = s.Add<Image>("Panel");
  panel->Place({0.5f, 0.5f}, {0, 0}, {400, 400});
  auto* label = s.Add<Text>("Label", &panel->GetTransform());
  label->Stretch();
  label->SetText("42");
  auto* group = panel->GetGameObject()->AddComponent<CanvasGroup>();
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).maxAlpha, 255);
  group->Alpha = 0.5f;
  EXPECT_NEAR(Scan(s.ui.BuildDrawData()).maxAlpha, 128, 1);
  group->Alpha = 0;
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 0);
}

TEST(UiDrawing, OutlinedTextDrawsARingUnderEachGlyphAndIsWiderThanPlainText) {
  UiTest::Screen s(540, 960);
  auto* t = s.Add<Text>("Number");
  t->Place({0.5f, 0.5f}, {0, 0}, {600, 200});
  t->FontSize = 96;
  t->SetText("12 50");
  Drawn plain = Scan(s.ui.BuildDrawData());
  ASSERT_EQ(plain.vertices, 4 * 4);  // a quad for each glyph but the space
  // The game's outline widths (a twelfth of the size or so) take the rings baked into the
  // atlas: two quads a glyph, the ring and the glyph over it.
  for (float width : {6.0f, 8.0f, 10.0f}) {
    SCOPED_TRACE(width);
    t->OutlineWidth = width;
    Drawn outlined = Scan(s.ui.BuildDrawData());
    EXPECT_EQ(outlined.vertices, 2 * plain.vertices);
    // Grown by the outline's width (half the reference units at this screen) on both sides.
    EXPECT_LT(outlined.lo.x, plain.lo.x - width * 0.5f * 0.8f);
    EXPECT_GT(outlined.hi.x, plain.hi.x + width * 0.5f * 0.8f);
  }
  // A width far from every baked one is drawn the old way, the glyph again all around itself.
  t->OutlineWidth = 30;
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 17 * plain.vertices);
}

TEST(WorldLabel, DrawsAtTheProjectedPointAndHidesBehindTheCamera) {
  UiTest::Screen s(540, 960);
  bool front = true;
  s.ui.SetProjector([&](glm::vec3 w, bool* inFront) {
    *inFront = front;
    return glm::vec2(100 + w.x * 10, 200 + w.y * 10);
  });
  auto* go = GameObject::Create("Bunker");
  go->GetTransform().SetPosition({3, 0, 0});
  auto* label = go->AddComponent<WorldLabel>();
  label->Offset = {0, 2, 0};
  label->SetText("3/10");
  glm::vec2 p;
  ASSERT_TRUE(label->ScreenPosition(p));
  EXPECT_EQ(p, glm::vec2(130, 220));
  Drawn d = Scan(s.ui.BuildDrawData());
  EXPECT_EQ(d.vertices, 4 * 2 * 4);  // four glyphs, each its outline ring and itself
  EXPECT_NEAR((d.lo.x + d.hi.x) * 0.5f, 130, 2);
  EXPECT_NEAR((d.lo.y + d.hi.y) * 0.5f, 220, 3);
  front = false;
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 0);
  front = true;
  go->SetActive(false);
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 0);
}

// Where a label goes for a table of projected points on a 540 × 960 screen with a HUD band
// (the top 115 px) and a drop button at the lower left marked to keep labels out.
TEST(WorldLabel, StaysWholeOnTheScreenAndOutOfTheHudOrHides) {
  UiTest::Screen s(540, 960);
  glm::vec2 at{270, 480};
  s.ui.SetProjector([&](glm::vec3, bool* inFront) {
    *inFront = true;
    return at;
  });
  auto* band = s.Add<Image>("Band");
  band->SetAnchors({0, 1}, {1, 1});
  band->Pivot = {0.5f, 1};
  band->SizeDelta = {0, 230};  // 115 px at 540 × 960
  band->KeepsWorldLabelsClear = true;
  band->Color = glm::vec4(0);  // drawn clear, so the scans below see only the label
  auto* drop = s.Add<Image>("Drop");
  drop->Place({0, 0}, {48, 300}, {190, 190});  // x 24..119, y 750..845
  drop->KeepsWorldLabelsClear = true;
  drop->Color = glm::vec4(0);
  auto* label = GameObject::Create("Counter")->AddComponent<WorldLabel>();
  label->SetText("12/20");
  label->FontSize = 60;
  const float m = s.ui.LabelEdgeMargin();

  struct Case {
    const char* what;
    glm::vec2 point;
    bool shown;
  };
  const Case cases[] = {
      {"in the middle", {270, 480}, true},
      {"half over the left edge", {5, 480}, true},
      {"half over the right edge", {535, 600}, true},
      {"half over the bottom edge", {300, 955}, true},
      {"just below the HUD band", {270, 120}, true},
      {"beside the drop button", {130, 800}, true},
      {"left of the screen", {-60, 480}, false},
      {"below the screen", {270, 1010}, false},
      {"under the HUD band", {270, 60}, false},
      {"on the drop button", {70, 800}, false},
  };
  for (const Case& c : cases) {
    at = c.point;
    Rect box;
    const bool shown = label->Placement(box);
    EXPECT_EQ(shown, c.shown) << c.what;
    if (!shown) continue;
    EXPECT_GE(box.x, m - 0.01f) << c.what;
    EXPECT_GE(box.y, m - 0.01f) << c.what;
    EXPECT_LE(box.x + box.w, 540 - m + 0.01f) << c.what;
    EXPECT_LE(box.y + box.h, 960 - m + 0.01f) << c.what;
    for (const Rect& k : s.ui.LabelKeepOuts())
      EXPECT_FALSE(box.x < k.x + k.w && k.x < box.x + box.w && box.y < k.y + k.h && k.y < box.y + box.h) << c.what;
  }
  at = {270, 480};
  Rect box;
  ASSERT_TRUE(label->Placement(box));
  EXPECT_NEAR(box.Center().x, 270, 0.01f);
  EXPECT_NEAR(box.Center().y, 480, 0.01f);
  // Drawn where it is placed, and not at all when hidden.
  at = {5, 480};
  ASSERT_TRUE(label->Placement(box));
  Drawn d = Scan(s.ui.BuildDrawData());
  EXPECT_GE(d.lo.x, m - 1.0f);
  at = {270, 60};
  Drawn hidden = Scan(s.ui.BuildDrawData());
  label->GetGameObject()->SetActive(false);
  Drawn panelsOnly = Scan(s.ui.BuildDrawData());
  label->GetGameObject()->SetActive(true);
  EXPECT_EQ(hidden.vertices, panelsOnly.vertices);
  EXPECT_GT(d.vertices, panelsOnly.vertices);
  // A panel that is not shown keeps nothing out.
  drop->GetGameObject()->SetActive(false);
  at = {70, 800};
  EXPECT_TRUE(label->Placement(box));
}

TEST(Confetti, ABurstDrawsPiecesOverItsRectangleUntilItsLifetimeIsOver) {
  UiTest::Screen s(540, 960);
  auto* confetti = s.Add<Confetti>("Confetti");
  confetti->Stretch();
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 0) << "nothing before a burst";
  confetti->Burst();
  for (int i = 0; i < 30; ++i) s.Frame();
  Drawn flying = Scan(s.ui.BuildDrawData());
  EXPECT_GE(flying.vertices, Confetti::kPieces * 4);
  EXPECT_TRUE(confetti->IsPlaying());
  EXPECT_EQ(s.ui.HitTest({270, 480}), nullptr) << "confetti takes no presses";
  for (int i = 0; i < static_cast<int>(confetti->Lifetime * 60) + 2; ++i) s.Frame();
  EXPECT_FALSE(confetti->IsPlaying());
  EXPECT_EQ(Scan(s.ui.BuildDrawData()).vertices, 0);
}

TEST(UiTweens, FadeColourAndFillReachTheirTargetsAndDieWithTheWidget) {
  UiTest::Screen s(540, 960);
  auto* img = s.Add<Image>("Img");
  auto* group = img->GetGameObject()->AddComponent<CanvasGroup>();
  auto* text = s.Add<Text>("Txt");
  group->Alpha = 0;
  Tweens::Fade(*group, 1, 0.3f);
  Tweens::Color(*img, {1, 0, 0, 1}, 0.3f);
  Tweens::FillAmount(*img, 0.4f, 0.3f);
  Tweens::Color(*text, {0, 1, 0, 1}, 0.3f);
  for (int i = 0; i < 30; ++i) s.Frame();
  EXPECT_FLOAT_EQ(group->Alpha, 1);
  EXPECT_EQ(img->Color, glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(img->FillAmount, 0.4f);
  EXPECT_EQ(text->Color, glm::vec4(0, 1, 0, 1));
  Tweens::Fade(*img, 0, 1.0f);
  s.Frame();
  GameObject::Destroy(img->GetGameObject());
  for (int i = 0; i < 5; ++i) s.Frame();  // a tween on a destroyed image must not touch it
  SUCCEED();
}

TEST(UiSystem, FontAtlasIsTheDejaVuTrueTypeFont) {
  UiTest::Screen s;
  EXPECT_TRUE(UiSystem::UsingTtfFont());
  EXPECT_GT(UiSystem::MeasureText("1000", 48).x, UiSystem::MeasureText("1", 48).x * 3);
}

TEST(UiSystem, DeveloperWindowsAreAddedAfterTheHud) {
  UiTest::Screen s(540, 960);
  auto* img = s.Add<Image>("Panel");
  img->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
  int hudLists = s.ui.BuildDrawData()->CmdListsCount;
  s.ui.OnDeveloperGui.Add([] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::Begin("Cheats");
    ImGui::Text("coins");
    ImGui::End();
  });
  s.ui.BuildDrawData();  // a new ImGui window sizes itself in its first frame, unseen
  ImDrawData* d = s.ui.BuildDrawData();
  EXPECT_GT(d->CmdListsCount, hudLists);
  EXPECT_EQ(d->TotalVtxCount, [&] {
    int n = 0;
    for (int i = 0; i < d->CmdListsCount; ++i) n += d->CmdLists[i]->VtxBuffer.Size;
    return n;
  }());
}
