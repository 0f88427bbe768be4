// Layout and draw-list build of a phone HUD of about a hundred widgets: the showroom HUD
// with its dialog open, plus a scrolling list of twenty upgrade rows.
#include <string>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "content/showroom_hud.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/vertical_layout.h"

namespace {
using namespace Engine;

struct Hud {
  World world;
  UiSystem& ui = world.Module<UiSystem>();
  Image* list = nullptr;  ///< the scrolling list of upgrade rows
  explicit Hud(int w, int h) {
    ui.SetScreenSize(w, h);
    GameObject* hud = Content::BuildShowroomHud();
    hud->GetTransform().Find("Upgrade Dialog")->GetGameObject()->SetActive(true);
    list = GameObject::Create("Rows", &hud->GetTransform())->AddComponent<Image>();
    list->Place({0, 0.5f}, {20, 0}, {520, 1300});
    list->Shape = Sprite::RoundedRectangle;
    list->Shadow = true;
    auto* layout = list->GetGameObject()->AddComponent<VerticalLayout>();
    layout->Pad = {12, 12, 12, 12};
    layout->Spacing = 8;
    for (int i = 0; i < 20; ++i) {
      auto* row = GameObject::Create("Row", &list->GetTransform())->AddComponent<Image>();
      row->SizeDelta = {0, 56};
      row->Shape = Sprite::RoundedRectangle;
      auto* name = GameObject::Create("Name", &row->GetTransform())->AddComponent<Text>();
      name->Stretch(10, 200, 0, 0);
      name->SetText("Walking speed " + std::to_string(i));
      name->FontSize = 36;
      auto* buy = GameObject::Create("Buy", &row->GetTransform())->AddComponent<Image>();
      buy->Place({1, 0.5f}, {-6, 0}, {180, 48});
      buy->Shape = Sprite::RoundedRectangle;
      buy->GetGameObject()->AddComponent<Button>();
      auto* price = GameObject::Create("Price", &buy->GetTransform())->AddComponent<Text>();
      price->Stretch();
      price->SetText(std::to_string(250 * (i + 1)));
      price->FontSize = 36;
      price->OutlineWidth = 3;
    }
    world.Step(1.0 / 60.0);
  }
};

// Nothing changed since the last pass: the pass only compares.
void BM_HudLayout(benchmark::State& state) {
  Hud hud(540, 960);
  for (auto _ : state) {
    hud.ui.Layout();
    benchmark::ClobberMemory();
  }
  state.counters["widgets"] = double(hud.ui.LaidOutWidgetCount());
  state.counters["placed"] = double(hud.ui.WidgetsPlacedByLastLayout());
}
BENCHMARK(BM_HudLayout);

// One upgrade row grows and shrinks each pass: the list and its rows are placed again.
void BM_HudLayoutOneRowChanging(benchmark::State& state) {
  Hud hud(540, 960);
  auto* row = hud.list->GetTransform().GetChild(3)->GetGameObject()->GetComponent<Image>();
  float h = row->SizeDelta.y;
  for (auto _ : state) {
    h = h == 56 ? 64 : 56;
    row->SizeDelta.y = h;
    hud.ui.Layout();
    benchmark::ClobberMemory();
  }
  state.counters["placed"] = double(hud.ui.WidgetsPlacedByLastLayout());
}
BENCHMARK(BM_HudLayoutOneRowChanging);

// Everything placed from scratch, as after a widget appears or the screen turns.
void BM_HudLayoutFromScratch(benchmark::State& state) {
  Hud hud(540, 960);
  for (auto _ : state) {
    hud.ui.Invalidate();
    hud.ui.Layout();
    benchmark::ClobberMemory();
  }
  state.counters["placed"] = double(hud.ui.WidgetsPlacedByLastLayout());
}
BENCHMARK(BM_HudLayoutFromScratch);

void BM_HudLayoutAndDrawList(benchmark::State& state) {
  Hud hud(int(state.range(0)), int(state.range(1)));
  int vertices = 0;
  for (auto _ : state) {
    ImDrawData* d = hud.ui.BuildDrawData();  // includes a layout pass
    benchmark::DoNotOptimize(d);
    vertices = d->TotalVtxCount;
  }
  state.counters["widgets"] = double(hud.ui.LaidOutWidgetCount());
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_HudLayoutAndDrawList)->Args({540, 960})->Args({1080, 1920});

void BM_HitTest(benchmark::State& state) {
  Hud hud(540, 960);
  hud.ui.Layout();
  for (auto _ : state) benchmark::DoNotOptimize(hud.ui.HitTest({270, 700}));
}
BENCHMARK(BM_HitTest);
}  // namespace
