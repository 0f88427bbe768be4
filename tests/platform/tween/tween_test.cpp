/*
 * Steps a World by hand and checks what tweens write, which callbacks fire and when tweens leave
 * the runner. Each runner test builds its World first, starts tweens through static calls that are
 * not given that World, and then advances time with Frames. Getters, setters and callbacks capture
 * the test's locals by reference, so those locals must still exist whenever a frame is stepped.
 * Many mid-flight checks use Ease::Linear, so that the expected value follows directly from the
 * frame count.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

using namespace Engine;

namespace {
// Ten frames make one second, so a one-second tween is halfway after five. Summed float steps are
// inexact, hence the tolerances on mid-flight values.
constexpr float kDt = 0.1f;
void Frames(World& w, int frames) {
  for (int i = 0; i < frames; ++i) w.Step(kDt);
}
}  // namespace

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
  // Needs the Ease values to run without gaps from 0 and InOutBounce to be the last; a curve added
  // after it would go untested.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-4) << e;
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-4) << e;
  }
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);       // pulls back first
  EXPECT_GT(EaseValue(Ease::OutElastic, 0.2f), 1.0f);   // overshoots
  EXPECT_NEAR(EaseValue(Ease::InOutSine, 0.5f), 0.5f, 1e-5);
}

TEST(Tweens, MoveReachesTargetAndCallsCompleteOnce) {
  World w;
  auto* go = GameObject::Create("a");
  int completed = 0;
  Tweens::Move(go->GetTransform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Frames(w, 5);
  EXPECT_NEAR(go->GetTransform().Position().x, 5.0f, 1e-3);
  // Brings the total to 1.5 s, well past the end, so an overshoot or a second completion would
  // show.
  Frames(w, 10);
  EXPECT_FLOAT_EQ(go->GetTransform().Position().x, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(w.Tweens().ActiveCount(), 0u);
}

TEST(Tweens, DelayPostponesStartAndStartValueIsReadWhenItStarts) {
  World w;
  auto* go = GameObject::Create("a");
  Tweens::LocalMoveY(go->GetTransform(), 4.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(w, 3);
  go->GetTransform().SetLocalPosition({0, 2, 0});  // moved before the tween starts
  Frames(w, 2);                                        // t = 0.5: starts from 2
  Frames(w, 5);                                        // halfway
  // Halfway from 2 to 4 is 3; a start value of 0 read at creation would give 2 here.
  EXPECT_NEAR(go->GetTransform().LocalPosition().y, 3.0f, 1e-3);
}

// `loops` counts every pass, so Yoyo with 2 goes out and back once; -1 repeats without end.
struct LoopCase {
  LoopType type;
  int loops;
  float at;        // seconds
  float expected;  // value of a 0 → 1 linear tween of 1 s
};
class TweenLoops : public ::testing::TestWithParam<LoopCase> {};
TEST_P(TweenLoops, ValueFollowsTheLoopType) {
  World w;
  float v = 0;
  const LoopCase c = GetParam();
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
  // Adding a half rounds to the nearest frame, since a quotient such as 1.3 / 0.1 may land just
  // under 13 and be cut to 12.
  Frames(w, static_cast<int>(c.at / kDt + 0.5f));
  EXPECT_NEAR(v, c.expected, 1e-3);
}
// At 1.3 s the Yoyo is 0.3 into its backward pass, giving 1 - 0.3 = 0.7. At 40.3 s it has made 40
// passes, an even number, so it runs forward again at 0.3. A finished Restart holds its end value,
// 1.
INSTANTIATE_TEST_SUITE_P(All, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Restart, 3, 1.5f, 0.5f},
                                           LoopCase{LoopType::Yoyo, 2, 1.3f, 0.7f},
                                           LoopCase{LoopType::Yoyo, 2, 5.0f, 0.0f},   // ends back at start
                                           LoopCase{LoopType::Restart, 2, 5.0f, 1.0f},
                                           LoopCase{LoopType::Yoyo, -1, 40.3f, 0.3f}));  // infinite keeps going

TEST(Tweens, KillByTargetStopsWithoutCompletingUnlessAsked) {
  World w;
  auto* go = GameObject::Create("a");
  int completed = 0;
  Tweens::Move(go->GetTransform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Tweens::Scale(go->GetTransform(), 2.0f, 1.0f).OnComplete([&] { ++completed; });
  Frames(w, 2);
  // The tweens were made from the transform, yet killing by game object finds both and returns how
  // many it stopped.
  EXPECT_EQ(Tweens::Kill(go), 2);
  Frames(w, 20);
  EXPECT_EQ(completed, 0);
  EXPECT_LT(go->GetTransform().Position().x, 10.0f);

  Tweens::Move(go->GetTransform(), {3, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  // With true, the tween jumps to its end value and fires OnComplete inside this call: no frame is
  // stepped before the checks.
  Tweens::Kill(go->GetTransform(), true);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(go->GetTransform().Position().x, 3.0f);
}

TEST(Tweens, DestroyedTargetKillsItsTweensQuietly) {
  World w;
  auto* go = GameObject::Create("a");
  int completed = 0;
  Tweens::Move(go->GetTransform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  Frames(w, 2);
  GameObject::Destroy(go);
  Frames(w, 20);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(w.Tweens().ActiveCount(), 0u);
}

TEST(Tweens, SequencePlaysAppendedStepsInOrderWithJoinsAndCallbacks) {
  World w;
  auto* go = GameObject::Create("a");
  std::vector<int> order;
  auto seq = Tweens::NewSequence();
  // Join starts together with the step before it. The move and scale fill 0 to 1 s, the callback
  // sits at 1 s, the interval lasts to 1.5 s and the second move to 2.5 s.
  seq.Append(Tweens::LocalMove(go->GetTransform(), {1, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(go->GetTransform(), 2.0f, 1.0f).SetEase(Ease::Linear))
      .AppendCallback([&] { order.push_back(1); })
      .AppendInterval(0.5f)
      .Append(Tweens::LocalMove(go->GetTransform(), {1, 5, 0}, 1.0f).SetEase(Ease::Linear))
      .OnComplete([&] { order.push_back(2); });
  EXPECT_NEAR(seq.Duration(), 2.5f, 1e-4);
  Frames(w, 5);
  EXPECT_NEAR(go->GetTransform().LocalPosition().x, 0.5f, 1e-3);
  EXPECT_NEAR(go->GetTransform().LocalScale().x, 1.5f, 1e-3);
  EXPECT_TRUE(order.empty());
  Frames(w, 6);  // 1.1 s: callback fired, in the interval
  EXPECT_EQ(order, (std::vector<int>{1}));
  EXPECT_NEAR(go->GetTransform().LocalPosition().y, 0.0f, 1e-3);
  Frames(w, 20);
  EXPECT_NEAR(go->GetTransform().LocalPosition().y, 5.0f, 1e-3);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Tweens, JumpArcsAboveTheLineAndLandsOnTarget) {
  World w;
  auto* go = GameObject::Create("a");
  Tweens::Jump(go->GetTransform(), {4, 0, 0}, 2.0f, 1, 1.0f);
  Frames(w, 5);
  // A single jump peaks halfway, where the height of 2 is added to a straight line lying at y = 0.
  EXPECT_NEAR(go->GetTransform().Position().y, 2.0f, 1e-3);
  Frames(w, 6);
  EXPECT_NEAR(go->GetTransform().Position().x, 4.0f, 1e-4);
  EXPECT_NEAR(go->GetTransform().Position().y, 0.0f, 1e-4);
}

TEST(Tweens, PunchRotationSettlesBackToTheStartRotation) {
  World w;
  auto* go = GameObject::Create("a");
  glm::quat start = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
  go->GetTransform().SetLocalRotation(start);
  // 0.45 s is not a whole number of frames, so the end falls inside the fifth one and the rotation
  // must still settle exactly.
  Tweens::PunchRotation(go->GetTransform(), {0, 0, 30}, 0.45f);
  Frames(w, 2);
  EXPECT_GT(std::abs(glm::dot(go->GetTransform().LocalRotation(), start) - 1.0f), 1e-4);
  Frames(w, 5);
  // The absolute value is needed because a quaternion and its negative are the same rotation, with
  // dot products of 1 and -1.
  EXPECT_NEAR(std::abs(glm::dot(go->GetTransform().LocalRotation(), start)), 1.0f, 1e-5);
}

TEST(Tweens, CallbackMayStartNewTweensWhileTheRunnerUpdates) {
  World w;
  float a = 0, b = 0;
  // The second tween is added while the runner is still updating the first; b reaching 1 shows
  // that it was neither lost nor left idle.
  Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.2f).OnComplete([&] {
    Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.2f);
  });
  Frames(w, 10);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST(Tweens, SequenceWhoseTweenTargetIsDestroyedIsKilledQuietly) {
  World w;
  auto* go = GameObject::Create("a");
  auto* other = GameObject::Create("b");
  int writes = 0, completed = 0;
  float v = 0;
  auto seq = Tweens::NewSequence();
  // The To tween knows only its two lambdas, so SetTarget is what ties it to go's lifetime.
  seq.Append(Tweens::LocalMove(go->GetTransform(), {5, 0, 0}, 1.0f))
      .Join(Tweens::To([&] { return v; }, [&](float x) { v = x; ++writes; }, 1.0f, 1.0f).SetTarget(go))
      .Append(Tweens::LocalMove(other->GetTransform(), {0, 5, 0}, 1.0f))
      .OnComplete([&] { ++completed; });
  Frames(w, 3);
  ASSERT_GT(writes, 0);
  GameObject::Destroy(go);
  // Read after Destroy but before another frame, so even one late write would break the equality
  // below.
  const int before = writes;
  Frames(w, 30);  // the transform's memory is gone after this frame: no tween may touch it
  EXPECT_EQ(writes, before);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(seq.IsActive());
  // One destroyed target ends the whole sequence, although `other`, the target of the later step,
  // is still alive.
  EXPECT_EQ(w.Tweens().ActiveCount(), 0u);
}

struct SequenceLoopCase {
  int loops;
  float seconds;  // played
  int expected;   // completed loops: callbacks and child completions each seen this often
};
class SequenceLoops : public ::testing::TestWithParam<SequenceLoopCase> {};
TEST_P(SequenceLoops, StepsAtTheEndOfEachLoopRunEveryLoop) {
  World w;
  const SequenceLoopCase c = GetParam();
  float v = 0;
  int childDone = 0, callbacks = 0;
  auto seq = Tweens::NewSequence();
  // Each loop lasts 0.5 + 0.3 = 0.8 s with the callback exactly at its end, where a wrap to the
  // next loop could skip it.
  seq.Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f).OnComplete([&] { ++childDone; }))
      .AppendInterval(0.3f)
      .AppendCallback([&] { ++callbacks; })
      .SetLoops(c.loops);
  Frames(w, static_cast<int>(c.seconds / kDt + 0.5f));
  EXPECT_EQ(callbacks, c.expected);
  EXPECT_EQ(childDone, c.expected);
}
// 1.2 s is one and a half loops, so 1; 5 s outlasts all three, so 3; 3.5 / 0.8 is about 4.4, so 4.
INSTANTIATE_TEST_SUITE_P(All, SequenceLoops,
                         ::testing::Values(SequenceLoopCase{1, 2.0f, 1}, SequenceLoopCase{3, 1.2f, 1},
                                           SequenceLoopCase{3, 5.0f, 3},
                                           SequenceLoopCase{-1, 3.5f, 4}));  // 0.8 s a loop, for ever

TEST(Tweens, ZeroDurationTweenInASequenceAppliesAndCompletes) {
  World w;
  float a = 0, b = 0, c = 0;
  int done = 0;
  auto seq = Tweens::NewSequence();
  seq.Append(Tweens::To([&] { return a; }, [&](float x) { a = x; }, 5.0f, 0.0f).OnComplete([&] { ++done; }))
      .Append(Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.3f))
      .Append(Tweens::To([&] { return c; }, [&](float x) { c = x; }, 3.0f, 0.0f));
  // One frame applies the zero-length step at time 0, while c has to wait for b to end at 0.3 s.
  Frames(w, 1);
  EXPECT_FLOAT_EQ(a, 5.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(c, 0.0f);
  Frames(w, 3);
  EXPECT_FLOAT_EQ(b, 1.0f);
  EXPECT_FLOAT_EQ(c, 3.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST(Tweens, InsertingARunningTweenIntoASequenceFromACallbackSkipsNoOtherTween) {
  World w;
  float a = 0, b = 0, c = 0;
  Tween first = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tween seq;
  // This tween ends in the first frame, so `first` moves from the runner into the sequence in
  // mid-update; if that shifted the runner's list, c could miss its turn.
  Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.1f).OnComplete([&] {
    seq = Tweens::NewSequence();
    seq.AppendInterval(0.2f).Append(first);
  });
  Tweens::To([&] { return c; }, [&](float x) { c = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Frames(w, 1);
  EXPECT_NEAR(c, 0.1f, 1e-4);  // updated this frame like any other
  Frames(w, 4);
  EXPECT_NEAR(c, 0.5f, 1e-4);
  // The sequence lasts 0.2 + 1 = 1.2 s, so it is still playing at 0.5 s.
  EXPECT_TRUE(seq.IsActive());
  EXPECT_EQ(w.Tweens().ActiveCount(), 2u);  // c and the sequence; `first` plays inside it
}

TEST(Tweens, SequenceCallbackThatKillsItsSequenceStopsItsOtherSteps) {
  World w;
  float x = 0, y = 0;
  Tween seq = Tweens::NewSequence();
  // The callback and the joined tween both start at time 0, so the kill comes while the sequence
  // still has a step due in the same frame.
  seq.AppendCallback([&] {
       seq.Kill();
       Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
     })
      .Join(Tweens::To([&] { return x; }, [&](float v) { x = v; }, 5.0f, 1.0f));
  Frames(w, 1);
  EXPECT_FLOAT_EQ(x, 0.0f);  // killed before it was applied
  EXPECT_FLOAT_EQ(y, 0.0f);  // the new tween begins next frame, untouched by the dead sequence
  Frames(w, 1);
  EXPECT_NEAR(y, 0.1f, 1e-4);
  EXPECT_FALSE(seq.IsActive());
}
