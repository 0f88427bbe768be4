// Per-frame costs of the engine core: component updates, routine resumes, tweens, bus posts.
#include <benchmark/benchmark.h>

#include "framework/events.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tasks/task.h"
#include "platform/tween/tween.h"

using namespace Engine;

namespace {
// Fills a world with many objects of one kind and times single World::Step calls of 1/60 s over
// component updates, routine resumes, tweens and components that do nothing; one benchmark has no
// world and posts an event to ten subscribers. The small component types here are the load, with
// bodies kept tiny so that the engine's own share dominates. The stepped benchmarks take one step
// before the timed loop, which keeps first-frame work out of the figures.
struct Spinner : Component {
  float angle = 0;
  void Update() override { angle += Time::Delta(); }
};
struct Waiter : Component {
  // Never finishes: each resume runs only to the next co_await, so what is measured is the resume
  // itself.
  Task Loop() {
    while (true) co_await NextFrame();
  }
};
}  // namespace

static void BM_Update10kComponents(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) GameObject::Create("s")->AddComponent<Spinner>();
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetLabel("one frame");
}
BENCHMARK(BM_Update10kComponents)->Unit(benchmark::kMicrosecond);

static void BM_Resume10kRoutines(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Loop());
  }
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetLabel("one frame");
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

static void BM_Run1000Tweens(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) {
    auto* go = GameObject::Create("t");
    // The endless loop count keeps all 1000 tweens running past their 1 s duration, so late
    // iterations do the same work as early ones.
    Tweens::LocalMove(go->GetTransform(), {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  }
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetLabel("one frame");
}
BENCHMARK(BM_Run1000Tweens)->Unit(benchmark::kMicrosecond);

namespace {
struct Rec : GameFramework::EventRecord {
  int n = 0;
};
struct Sub {
  long sum = 0;
  void On(const GameFramework::EventPtr& e) {
    // A record of another type gives null here and is ignored.
    if (auto* r = GameFramework::As<Rec>(e)) sum += r->n;
  }
};
}  // namespace

static void BM_PostToTenSubscribers(benchmark::State& state) {
  GameFramework::Events bus;
  Sub subs[10];
  // The bus is given each Sub's address, so the array must stay in place while events are posted.
  for (auto& s : subs) bus.Subscribe<Rec>(&s, &Sub::On);
  // Made once and posted again each time, so its allocation is not timed.
  auto rec = std::make_shared<Rec>();
  rec->n = 1;
  for (auto _ : state) bus.SetEvent<Rec>(rec);
  benchmark::DoNotOptimize(subs[0].sum);
}
BENCHMARK(BM_PostToTenSubscribers)->Unit(benchmark::kNanosecond);

namespace {
struct Inert : Component {
  int value = 0;  // state only: no Update, no routines
};
}  // namespace

// Objects whose components do nothing each frame: the frame should cost next to nothing for
// them, however many there are. Flat: 1,000 root objects; nested: 100 roots of 10 objects.
static void BM_Step1000InertObjects(benchmark::State& state) {
  World world;
  const bool nested = state.range(0) != 0;
  // Both shapes hold 1,000 objects: 100 roots with 9 leaves each, or 1,000 roots alone.
  for (int i = 0; i < (nested ? 100 : 1000); ++i) {
    auto* root = GameObject::Create("inert");
    root->AddComponent<Inert>();
    if (nested)
      for (int j = 0; j < 9; ++j) GameObject::Create("leaf", &root->GetTransform())->AddComponent<Inert>();
  }
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetLabel(nested ? "one frame, 100 trees of 10" : "one frame, 1000 roots");
}
BENCHMARK(BM_Step1000InertObjects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same 1,000 inert objects beside 100 that update: the frame should cost what the 100 cost.
static void BM_Step100UpdatingAmong1000Inert(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) {
    auto* go = GameObject::Create("inert");
    go->AddComponent<Inert>();
    // Objects 0, 10 up to 990 get a Spinner beside their Inert, which makes 100 updating
    // components.
    if (i % 10 == 0) go->AddComponent<Spinner>();
  }
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
  state.SetLabel("one frame");
}
BENCHMARK(BM_Step100UpdatingAmong1000Inert)->Unit(benchmark::kMicrosecond);
