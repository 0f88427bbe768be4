// The layout pass places again only what changed: these tests change one thing at a time and
// check that hit testing (which reads the pass's rectangles) agrees with a widget's own
// resolution of its rectangle, and that a frame without changes places nothing.
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/vertical_layout.h"
#include "ui_fixture.h"

using namespace Engine;

namespace {
// Two canvases: a panel with a button in its corner, a list stacked by a layout, a widget
// under a plain object (where a group may go), and an overlay canvas with a cover image.
struct Hud {
  UiTest::Screen s{1080, 1920};
  Image* panel;
  Image* button;
  Image* list;
  VerticalLayout* layout;
  Image* rows[3];
  GameObject* holder;
  Image* grouped;
  Canvas* overlay;
  Image* cover;

  Hud() {
    panel = s.Add<Image>("Panel");
    panel->Place({0.5f, 0.5f}, {0, 300}, {600, 400});
    button = s.Add<Image>("Button", &panel->GetTransform());
    button->Place({1, 1}, {-20, -20}, {120, 80});
    list = s.Add<Image>("List");
    list->Place({0, 0}, {40, 40}, {400, 700});
    layout = list->GetGameObject()->AddComponent<VerticalLayout>();
    layout->Pad = {10, 10, 10, 10};
    layout->Spacing = 10;
    for (int i = 0; i < 3; ++i) {
      rows[i] = s.Add<Image>("Row" + std::to_string(i), &list->GetTransform());
      rows[i]->SizeDelta = {0, 100};
    }
    holder = GameObject::Create("Holder", &s.canvas->GetTransform());
    grouped = s.Add<Image>("Grouped", &holder->GetTransform());
    grouped->Place({1, 0}, {-40, 40}, {300, 200});
    overlay = GameObject::Create("Overlay")->AddComponent<Canvas>();
    overlay->SortOrder = 1;
    cover = GameObject::Create("Cover", &overlay->GetTransform())->AddComponent<Image>();
    cover->Place({0.5f, 1}, {0, -40}, {300, 100});
    s.ui.Layout();
  }
  /// The leaves: nothing is drawn over them, and they move with every parent.
  std::vector<Image*> Probes() { return {button, rows[0], rows[1], rows[2], grouped, cover}; }
};

glm::vec2 Centre(const Widget* w) { return w->ScreenRect().Center(); }

// Every active leaf is hit at the centre of where it resolves to now.
void ExpectEachHitWhereItIs(Hud& h) {
  for (Image* p : h.Probes()) {
    if (!p->IsActiveAndEnabled()) continue;
    SCOPED_TRACE(p->GetGameObject()->Name());
    EXPECT_EQ(h.s.ui.HitTest(Centre(p)), p);
  }
}
// The list's rows, in the given order, sit one below the other from the list's top padding.
void ExpectStacked(Hud& h, std::vector<Image*> order) {
  ExpectEachHitWhereItIs(h);
  float y = h.list->ScreenRect().y + h.layout->Pad.top;
  for (Image* row : order) {
    SCOPED_TRACE(row->GetGameObject()->Name());
    Rect r = row->ScreenRect();
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_EQ(h.s.ui.HitTest({r.x + 5, r.y + 5}), row);
    y += r.h + h.layout->Spacing;
  }
}
}  // namespace

TEST(UiLayout, AFrameWithoutChangesPlacesNothing) {
  Hud h;
  EXPECT_EQ(h.s.ui.WidgetsPlacedByLastLayout(), h.s.ui.LaidOutWidgetCount());
  h.s.Frame();
  h.s.Frame();
  EXPECT_EQ(h.s.ui.WidgetsPlacedByLastLayout(), 0u);
  h.s.ui.Layout();
  EXPECT_EQ(h.s.ui.WidgetsPlacedByLastLayout(), 0u);
  EXPECT_EQ(h.s.ui.LaidOutWidgetCount(), 10u);  // two canvases and eight images
  ExpectEachHitWhereItIs(h);
}

TEST(UiLayout, AChangedWidgetIsPlacedAgainWithItsSubtreeOnly) {
  Hud h;
  h.s.Frame();
  glm::vec2 before = Centre(h.button);
  h.button->AnchoredPosition.x -= 200;
  h.s.Frame();
  EXPECT_EQ(h.s.ui.WidgetsPlacedByLastLayout(), 1u);
  EXPECT_EQ(h.s.ui.HitTest(Centre(h.button)), h.button);
  EXPECT_EQ(h.s.ui.HitTest(before), h.panel);  // the old spot shows the panel below
  // A row's new height moves its siblings: the list is arranged again, with all its rows.
  h.rows[0]->SizeDelta.y = 250;
  h.s.Frame();
  EXPECT_EQ(h.s.ui.WidgetsPlacedByLastLayout(), 4u);
  ExpectEachHitWhereItIs(h);
  h.s.Frame();
  EXPECT_EQ(h.s.ui.WidgetsPlacedByLastLayout(), 0u);
}

TEST(UiLayout, EveryKindOfChangeShowsInTheNextLayout) {
  struct Case {
    const char* name;
    std::function<void(Hud&)> change;
    std::function<void(Hud&)> check;  ///< null: every probe is hit where it now is
  };
  const Case cases[] = {
      {"anchored position", [](Hud& h) { h.button->AnchoredPosition = {-300, -150}; }, nullptr},
      {"size of a parent", [](Hud& h) { h.panel->SizeDelta = {900, 700}; }, nullptr},
      {"pivot", [](Hud& h) { h.panel->Pivot = {0, 0}; }, nullptr},
      {"anchors", [](Hud& h) { h.grouped->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f}); }, nullptr},
      {"object scale", [](Hud& h) { h.panel->GetTransform().SetLocalScale(glm::vec3(0.5f)); }, nullptr},
      {"rotation",
       [](Hud& h) { h.panel->GetTransform().SetLocalRotation(glm::angleAxis(0.6f, glm::vec3(0, 0, 1))); },
       [](Hud& h) {
         // The corner button turns with its panel, out of the unturned rectangle.
         EXPECT_EQ(h.s.ui.HitTest(Centre(h.panel)), h.panel);
         EXPECT_TRUE(h.button->ContainsScreenPoint(Centre(h.button)));
         EXPECT_EQ(h.s.ui.HitTest(Centre(h.button)), h.button);
       }},
      {"pressed scale", [](Hud& h) { h.button->StateScale = 1.6f; }, nullptr},
      {"height of a stacked row", [](Hud& h) { h.rows[0]->SizeDelta.y = 220; },
       [](Hud& h) { ExpectStacked(h, {h.rows[0], h.rows[1], h.rows[2]}); }},
      {"layout spacing", [](Hud& h) { h.layout->Spacing = 90; },
       [](Hud& h) { ExpectStacked(h, {h.rows[0], h.rows[1], h.rows[2]}); }},
      {"layout disabled", [](Hud& h) { h.layout->SetEnabled(false); h.rows[1]->AnchoredPosition.x += 500; },
       nullptr},
      {"row hidden", [](Hud& h) { h.rows[0]->GetGameObject()->SetActive(false); },
       [](Hud& h) { ExpectStacked(h, {h.rows[1], h.rows[2]}); }},
      {"rows reordered", [](Hud& h) { h.rows[2]->GetTransform().SetAsFirstSibling(); },
       [](Hud& h) { ExpectStacked(h, {h.rows[2], h.rows[0], h.rows[1]}); }},
      {"reparented",
       [](Hud& h) { h.grouped->GetTransform().SetParent(&h.panel->GetTransform(), false); },
       nullptr},
      {"group added that lets presses through",
       [](Hud& h) { h.holder->AddComponent<CanvasGroup>()->BlocksRaycasts = false; },
       [](Hud& h) { EXPECT_EQ(h.s.ui.HitTest(Centre(h.grouped)), nullptr); }},
      {"widget disabled",
       [](Hud& h) { h.button->SetEnabled(false); },
       [](Hud& h) { EXPECT_EQ(h.s.ui.HitTest(Centre(h.button)), h.panel); }},
      {"screen size", [](Hud& h) { h.s.ui.SetScreenSize(540, 960); }, nullptr},
      {"canvas reference resolution", [](Hud& h) { h.s.canvas->ReferenceResolution = {2160, 3840}; }, nullptr},
      {"canvas sort order",
       [](Hud& h) {
         h.cover->Place({0.5f, 0.5f}, {0, 300}, {300, 100});  // over the panel's middle
         h.s.ui.Layout();
         h.overlay->SortOrder = -1;
       },
       [](Hud& h) { EXPECT_EQ(h.s.ui.HitTest(Centre(h.panel)), h.panel); }},
      {"canvas disabled",
       [](Hud& h) {
         h.cover->Place({0.5f, 0.5f}, {0, 300}, {300, 100});
         h.s.ui.Layout();
         h.overlay->SetEnabled(false);
       },
       [](Hud& h) { EXPECT_EQ(h.s.ui.HitTest(Centre(h.panel)), h.panel); }},
      {"widget destroyed",
       [](Hud& h) { GameObject::Destroy(h.button->GetGameObject()); },
       [](Hud& h) {
         Rect r = h.panel->ScreenRect();  // where the button was: 20 in from the top right
         EXPECT_EQ(h.s.ui.HitTest({r.x + r.w - 80, r.y + 60}), h.panel);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hud h;
    h.s.Frame();
    c.change(h);
    h.s.ui.Layout();
    if (c.check) c.check(h);
    else ExpectEachHitWhereItIs(h);
  }
}

namespace {
// Late in the frame, after the layout pass, swaps a plain object under the canvas for another.
struct SwapPlainChild : WorldModule {
  Transform* canvas = nullptr;
  GameObject* old = nullptr;
  void OnFrame(FramePhase phase, float) override {
    if (phase != FramePhase::LateSimulation || !old) return;
    GameObject::Destroy(old);
    GameObject::Create("Spacer 2", canvas);
    old = nullptr;
  }
};
}  // namespace

// An object without widgets goes without telling the UI; the next pass must notice before it
// touches what was freed (the address sanitizer sees it if not).
TEST(UiLayout, APlainObjectDestroyedLateInTheFrameIsNotTouchedAfterwards) {
  Hud h;
  GameObject* spacer = GameObject::Create("Spacer", &h.s.canvas->GetTransform());
  h.s.Frame();
  auto& swap = h.s.world.Module<SwapPlainChild>();
  swap.canvas = &h.s.canvas->GetTransform();
  swap.old = spacer;
  h.s.Frame();  // destroyed and freed at the end of this frame
  h.s.Frame();
  EXPECT_EQ(h.s.ui.WidgetsPlacedByLastLayout(), h.s.ui.LaidOutWidgetCount());
  ExpectEachHitWhereItIs(h);
}
