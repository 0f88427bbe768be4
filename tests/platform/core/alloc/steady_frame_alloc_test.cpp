// Steady play must not allocate: a counting global operator new watches frames of 1,000
// active components that run routines and tweens, start short-lived ones and finish them.
#include <gtest/gtest.h>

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
