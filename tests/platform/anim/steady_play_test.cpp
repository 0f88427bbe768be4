/*
 * Checks that animation playback stays off the heap once it is warm. Ten rigs share one controller
 * whose two states play the same looping clip. The test steps the world without measuring, then
 * compares the global allocation count before and after 300 frames that include triggered
 * cross-fades and clip events.
 */
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include <gtest/gtest.h>

#include "support/allocation_counter.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"


// Counts every allocation of this test program, to check that steady play allocates nothing.

using namespace Engine;

namespace {
class Counter : public Component, public IAnimationEventReceiver {
 public:
  int events = 0;
  // Only bumps a number, so the receiver adds no allocation of its own to the measured frames.
  void OnAnimationEvent(const AnimationEvent&) override { ++events; }
};
}  // namespace

TEST(AnimatorSteadyPlay, LoopsCrossFadesAndEventsAllocateNothingPerFrame) {
  World w;
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 0.5f;
  clip->loop = true;
  clip->curves.push_back({"", AnimProperty::LocalPosition, {{0, PositionKey({0, 0, 0})}, {0.5f, PositionKey({0, 1, 0})}}});
  clip->curves.push_back({"arm", AnimProperty::LocalRotation, {{0, RotationKey(glm::quat(1, 0, 0, 0))}, {0.5f, RotationKey(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)))}}});
  clip->events.push_back({0.25f, "ReadyToGetPart"});
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"start", AnimParamType::Trigger});
  c->states.push_back({"A", clip});
  c->states.push_back({"B", clip, 1.5f});
  c->transitions.push_back({"", "B", {{"start", AnimatorCondition::If}}, false, 1.0f, 0.2f});
  c->transitions.push_back({"B", "A", {}, true, 2.0f, 0.2f});
  std::vector<Animator*> animators;
  std::vector<Counter*> counters;
  for (int i = 0; i < 10; ++i) {
    auto* go = GameObject::Create("rig");
    GameObject::Create("arm", &go->GetTransform());
    counters.push_back(go->AddComponent<Counter>());
    animators.push_back(go->AddComponent<Animator>());
    animators.back()->SetController(c);
  }
  for (int i = 0; i < 60; ++i) w.Step(1.0f / 60.0f);  // warm up: every path taken once
  AllocationCounter::counting = true;
  long before = AllocationCounter::count.load();
  for (int i = 0; i < 300; ++i) {
    // Fires at frames 0, 90, 180 and 270, 1.5 s apart.
    if (i % 90 == 0)
      for (Animator* a : animators) a->SetTrigger("start");
    w.Step(1.0f / 60.0f);
  }
  EXPECT_EQ(AllocationCounter::count.load() - before, 0);
  // Guards against passing because nothing played: 300 frames are 5 s, and a 0.5 s loop passes its
  // event about ten times at normal speed.
  EXPECT_GT(counters[0]->events, 5);
}
