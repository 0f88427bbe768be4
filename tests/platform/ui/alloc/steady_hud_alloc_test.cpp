// Steady play must not allocate in the widget layer either: a HUD of two canvases with a
// stacked list, labels and a widget moving every frame is laid out and drawn for many frames
// under a counting global operator new.
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "support/allocation_counter.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/vertical_layout.h"

using namespace Engine;

namespace {
// Slides its widget to and fro, so that part of the HUD is placed again each frame.
struct Slider : Component {
  Widget* widget = nullptr;
  float t = 0;
  void Update() override {
    t += Time::Delta();
    widget->AnchoredPosition.x = 200.0f * float(int(t * 60) % 120) / 120.0f;
  }
};
}  // namespace

TEST(SteadyHud, LayoutAndDrawingOfAChangingHudAllocateNothingOnceWarm) {
  World world;
  UiSystem& ui = world.Module<UiSystem>();
  ui.SetScreenSize(540, 960);
  Canvas* hud = GameObject::Create("Hud")->AddComponent<Canvas>();
  Canvas* popups = GameObject::Create("Popups")->AddComponent<Canvas>();
  popups->SortOrder = 2;
  auto* list = GameObject::Create("List", &hud->GetTransform())->AddComponent<Image>();
  list->Place({0, 0.5f}, {20, 0}, {520, 900});
  auto* layout = list->GetGameObject()->AddComponent<VerticalLayout>();
  layout->Spacing = 8;
  layout->FitHeightToContent = true;
  for (int i = 0; i < 12; ++i) {
    auto* row = GameObject::Create("Row", &list->GetTransform())->AddComponent<Image>();
    row->SizeDelta = {0, 56};
    row->GetGameObject()->AddComponent<Button>();
    auto* label = GameObject::Create("Label", &row->GetTransform())->AddComponent<Text>();
    label->Stretch();
    label->SetText("Upgrade " + std::to_string(i));
  }
  auto* moving = GameObject::Create("Toast", &popups->GetTransform())->AddComponent<Image>();
  moving->Place({0.5f, 1}, {0, -80}, {400, 90});
  moving->GetGameObject()->AddComponent<Slider>()->widget = moving;
  auto* price = GameObject::Create("Price", &moving->GetTransform())->AddComponent<Text>();
  price->Stretch();
  price->SetText("1,250");

  auto frame = [&] {
    world.Step(1.0 / 60);
    ImDrawData* d = ui.BuildDrawData();
    ASSERT_GT(d->TotalVtxCount, 0);
    ui.HitTest({270, 480});
  };
  for (int i = 0; i < 120; ++i) frame();  // warm up: lists and draw buffers reach their size
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (int i = 0; i < 600; ++i) frame();
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count.load(), 0);
  world.Step(1.0 / 60);
  EXPECT_EQ(ui.WidgetsPlacedByLastLayout(), 2u);  // the toast and its price really moved
}
