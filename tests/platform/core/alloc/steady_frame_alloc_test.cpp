// Steady play must not allocate: a counting global operator new watches frames of 1,000
// active components that run routines and tweens, start short-lived ones and finish them.
#include <gtest/gtest.h>

#include <vector>

#include "support/allocation_counter.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tasks/task.h"
#include "platform/tween/tween.h"

using namespace Engine;

namespace {
struct Busy : Component {
  int index = 0;
  float phase = 0;
  int cycles = 0;
  void Start() override {
    StartRoutine(Pulse());
    Tweens::LocalMoveY(GetTransform(), 1.0f, 0.7f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  }
  void Update() override { phase += Time::Delta(); }
  Task Pulse() {
    while (true) {
      co_await WaitSeconds(0.25f + 0.01f * static_cast<float>(index % 7));
      // Short-lived work started and finished in steady play.
      StartRoutine(Blink());
      Tweens::PunchRotation(GetTransform(), {0, 20, 0}, 0.2f);
      ++cycles;
    }
  }
  Task Blink() {
    co_await NextFrame();
    co_await WaitMilliseconds(30);
  }
};
}  // namespace

TEST(SteadyFrames, ThousandComponentsWithRoutinesAndTweensAllocateNothingOnceWarm) {
  World world;
  for (int i = 0; i < 1000; ++i) {
    auto* go = GameObject::Create("busy");
    go->AddComponent<Busy>()->index = i;
  }
  for (int i = 0; i < 180; ++i) world.Step(1.0f / 60);  // warm up: pools and lists reach their size
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (int i = 0; i < 600; ++i) world.Step(1.0f / 60);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count.load(), 0);
  auto* any = world.FindObjectOfType<Busy>();
  EXPECT_GT(any->cycles, 30);  // the work really ran
  EXPECT_GE(world.Tweens().ActiveCount(), 1000u);
}

namespace {
/// A burst of wobbles (a sequence of a punch and a yoyo move, as a landing coin plays) and of
/// plain moves on `objects`; the order decides which slots the sequences land in.
void Burst(std::vector<GameObject*>& objects, bool sequencesFirst) {
  auto sequences = [&] {
    for (GameObject* go : objects) {
      Transform& t = go->GetTransform();
      Tween seq = Tweens::NewSequence();
      seq.Append(Tweens::PunchRotation(t, {0, 0, 30}, 0.2f));
      seq.Join(Tweens::LocalMove(t, {0.1f, 0, 0}, 0.1f).SetLoops(2, LoopType::Yoyo));
      seq.SetTarget(go).OnComplete([&t] { t.SetLocalPosition(glm::vec3(0)); });
    }
  };
  auto plain = [&] {
    for (GameObject* go : objects) Tweens::MoveY(go->GetTransform(), 1.0f, 0.15f);
  };
  if (sequencesFirst) sequences();
  plain();
  if (!sequencesFirst) sequences();
}
}  // namespace

TEST(SteadyFrames, SequencesLandingInSlotsOfPlainTweensAllocateNothing) {
  World world;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 100; ++i) objects.push_back(GameObject::Create("coin"));
  Burst(objects, false);  // the peak: 400 slots in use at once
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  ASSERT_EQ(world.Tweens().ActiveCount(), 0u);
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (int round = 0; round < 6; ++round) {
    Burst(objects, round % 2 == 0);
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  }
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count.load(), 0);
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST(SteadyFrames, TweenRoomGrowsAtOnceAndIsKeptAfterAPeak) {
  World world;
  TweenRunner& runner = world.Tweens();
  const std::size_t room = runner.Capacity();
  std::vector<GameObject*> objects;
  for (std::size_t i = 0; i < room + 10; ++i) objects.push_back(GameObject::Create("mover"));
  // One past the room doubles it in one go: the next peak of the same size allocates nothing.
  for (GameObject* go : objects) Tweens::MoveY(go->GetTransform(), 1.0f, 0.1f);
  EXPECT_GE(runner.Capacity(), 2 * room - 1);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (GameObject* go : objects) Tweens::MoveY(go->GetTransform(), 0.0f, 0.1f);
  for (int i = 0; i < 10; ++i) world.Step(1.0f / 60);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count.load(), 0);
  EXPECT_FLOAT_EQ(objects.back()->GetTransform().Position().y, 0.0f);
}

namespace {
// A frame of its own size class (about 1.5 KB), which nothing else in this program uses.
Task WaitAWhile(float seconds) {
  unsigned char scratch[1500];
  for (unsigned char& c : scratch) c = static_cast<unsigned char>(seconds);
  co_await WaitSeconds(seconds);
  scratch[0] = scratch[1499];
}
}  // namespace

TEST(SteadyFrames, RoutinesPastTheirPeakReachTheHeapOncePerDoublingNotPerRoutine) {
  World world;
  world.Step(1.0f / 60);
  constexpr int kRoutines = 300;
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (int i = 0; i < kRoutines; ++i) RunTask(WaitAWhile(0.5f));
  AllocationCounter::counting = false;
  // Frame blocks double per class; the scheduler's lists double too: a handful, not hundreds.
  EXPECT_LT(AllocationCounter::count.load(), 24);
  EXPECT_GE(FramePool::InUse(), static_cast<std::size_t>(kRoutines));
  EXPECT_GE(FramePool::Made(1500), static_cast<std::size_t>(kRoutines));
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
  // The same peak again is served from the blocks kept.
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (int i = 0; i < kRoutines; ++i) RunTask(WaitAWhile(0.5f));
  for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count.load(), 0);
}

namespace {
// A frame of the biggest pooled class (about 3 KB), which nothing else here uses.
Task HoldABigFrame(float seconds) {
  unsigned char scratch[3000];
  for (unsigned char& c : scratch) c = static_cast<unsigned char>(seconds);
  co_await WaitSeconds(seconds);
  scratch[0] = scratch[2999];
}
}  // namespace

TEST(SteadyFrames, FrameRoomReservedAheadServesThatManyRoutinesWithoutTheHeap) {
  World world;
  world.Step(1.0f / 60);
  FramePool::Reserve(100 * 4096, 4096);  // room for 100 frames of the 4 KB class
  EXPECT_GE(FramePool::Made(3000), 100u);
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (int i = 0; i < 100; ++i) RunTask(HoldABigFrame(0.2f));
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count.load(), 0);
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

namespace {
struct Walker : Component {
  int walks = 0;
  Task Walk(float seconds) {
    co_await WaitSeconds(seconds);
    ++walks;
  }
};
}  // namespace

TEST(SteadyFrames, AComponentsFirstRoutinesNeedNoRoomOfTheirOwn) {
  // Pooled objects that never ran a routine start several at once in play (a client's first
  // walk, a product's first flight): the scheduler's slots are their only storage.
  World world;
  constexpr int kWalkers = 40, kWalksEach = 6;
  std::vector<Walker*> walkers;
  for (int i = 0; i < kWalkers; ++i) walkers.push_back(GameObject::Create("walker")->AddComponent<Walker>());
  world.Step(1.0f / 60);
  world.Tasks().Reserve(kWalkers * kWalksEach);
  FramePool::Reserve(kWalkers * kWalksEach * 256, 256);
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  for (Walker* w : walkers)
    for (int k = 0; k < kWalksEach; ++k) w->StartRoutine(w->Walk(0.05f * static_cast<float>(k + 1)));
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::count.load(), 0);
  for (Walker* w : walkers) EXPECT_EQ(w->walks, kWalksEach);
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}
