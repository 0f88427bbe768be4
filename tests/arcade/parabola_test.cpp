/*
 * Covers thrown items from the bare arc formula up to flights that run over frames. MathParabola
 * gives a point on the arc; MoveParabola flies an item to a live target and reports the landing
 * through a callback; ParabolaMover offers tasks for a world pose, a local pose or a target
 * object. The flight tests share an item at the origin and a raised, turned target, and step the
 * world until the landing or well past the duration.
 */
#include "arcade/math_parabola.h"

#include <gtest/gtest.h>

#include "arcade/move_parabola.h"
#include "arcade/parabola_mover.h"
#include "arcade_test_support.h"

using namespace IdleArcadeFramework;
using namespace ArcadeTest;

TEST(MathParabola, ArcValues) {
  struct Case {
    glm::vec3 s, e;
    float h, t;
    glm::vec3 expected;
  };
  // The values fit a straight line plus a lift of 4 * h * t * (1 - t) on y. In the fourth case the
  // line gives 1.5 and the lift 4 * 2 * 0.25 * 0.75 = 1.5. At t = 1.5 the line stops at the end
  // point, but the lift goes on to 4 * 1 * 1.5 * -0.5 = -3.
  const Case cases[] = {
      {{0, 0, 0}, {2, 0, 0}, 1, 0.5f, {1, 1, 0}},
      {{0, 0, 0}, {2, 0, 0}, 1, 0.0f, {0, 0, 0}},
      {{0, 0, 0}, {2, 0, 0}, 1, 1.0f, {2, 0, 0}},
      {{0, 1, 0}, {0, 3, 4}, 2, 0.25f, {0, 1.5f + 1.5f, 1}},
      {{1, 1, 1}, {3, 1, 1}, 1, 1.5f, {3, 1 - 3, 1}},  // past the end: clamped line, open lift
  };
  for (const Case& c : cases) {
    const glm::vec3 p = MathParabola::Parabola(c.s, c.e, c.h, c.t);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
  const glm::vec2 q = MathParabola::Parabola(glm::vec2(0, 0), glm::vec2(4, 2), 1, 0.5f);
  EXPECT_NEAR(q.x, 2, 1e-5f);
  EXPECT_NEAR(q.y, 2, 1e-5f);
}

namespace {
struct Flight {
  Flight() {
    item = Engine::GameObject::Create("Item");
    item->GetTransform().SetPosition({0, 0, 0});
    target = Engine::GameObject::Create("Target");
    target->GetTransform().SetPosition({4, 1, 0});
    target->GetTransform().SetRotation(glm::angleAxis(1.5f, glm::vec3(0, 1, 0)));
  }
  Engine::World world;
  Engine::GameObject* item;
  Engine::GameObject* target;
};
}  // namespace

TEST(MoveParabola, LandsOnAMovingTargetAboutDurationLater) {
  Flight f;
  Frames(f.world, 1);
  auto* mover = MoveParabola::Of(f.item);
  mover->UpFactor = 2;
  mover->Duration = 0.5f;
  int landed = 0;
  double landedAt = 0;
  const double start = f.world.TimeSinceStart();
  mover->Move(f.item, f.target, [&] {
    ++landed;
    landedAt = f.world.TimeSinceStart();
  });
  EXPECT_EQ(f.item->GetTransform().Position(), glm::vec3(0));  // first step: the start pose
  float highest = 0;
  while (!landed && f.world.TimeSinceStart() < 2) {
    // The target moves before each step, so the flight must aim at its current position. The loop
    // stops at the landing, which leaves the target where the item met it and allows the exact
    // comparison below; the 2 s limit keeps a flight that never lands from hanging the test.
    f.target->GetTransform().SetPosition(f.target->GetTransform().Position() + glm::vec3(0, 0, 0.05f));
    f.world.Step(kFrame);
    highest = std::max(highest, f.item->GetTransform().Position().y);
  }
  ASSERT_EQ(landed, 1);
  EXPECT_NEAR(landedAt - start, 0.5, 2 * kFrame);
  EXPECT_EQ(f.item->GetTransform().Position(), f.target->GetTransform().Position());
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::abs(glm::dot(f.item->GetTransform().Rotation(), f.target->GetTransform().Rotation())), 1.0f, 1e-5f);
  // With the target at height 1 and a factor of 2, halfway is 0.5 on the line plus a lift of 2, so
  // the peak passes 2.5.
  EXPECT_GT(highest, 2.0f);  // arc height is the target's height times the factor
  Seconds(f.world, 1);
  EXPECT_EQ(landed, 1);
}

TEST(MoveParabola, SecondMoveCancelsTheFirstCompletion) {
  Flight f;
  Frames(f.world, 1);
  auto* mover = MoveParabola::Of(f.item);
  mover->Duration = 0.3f;
  int first = 0, second = 0;
  mover->Move(f.item, f.target, [&] { ++first; });
  Frames(f.world, 5);
  auto* other = Engine::GameObject::Create("Other");
  // Five frames are about 0.08 s of a 0.3 s flight, so the first move is still in the air when it
  // is replaced. The new target sits at the origin, away from the old one, so the final position
  // shows which move won.
  mover->Move(f.item, other, [&] { ++second; });
  Seconds(f.world, 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(f.item->GetTransform().Position(), glm::vec3(0));
}

TEST(MoveParabola, TargetDestroyedInFlightLandsOnItsLastPose) {
  Flight f;
  Frames(f.world, 1);
  auto* mover = MoveParabola::Of(f.item);
  mover->Duration = 0.3f;
  int landed = 0;
  mover->Move(f.item, f.target, [&] { ++landed; });
  Frames(f.world, 3);
  // The flight keeps the target's last known pose, so it still lands and calls back instead of
  // stopping in the air.
  Engine::GameObject::Destroy(f.target);
  Seconds(f.world, 1);
  EXPECT_EQ(landed, 1);
  EXPECT_EQ(f.item->GetTransform().Position(), glm::vec3(4, 1, 0));
}

TEST(ParabolaMover, FixedPoseFlightsEndExactlyOnTheTarget) {
  Flight f;
  Frames(f.world, 1);
  int done = 0;
  const glm::quat rot = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
  // The mover is a temporary that is gone at the end of this statement while the flight lasts 0.2
  // s, so the task has to carry what it needs itself.
  Engine::RunTask(ParabolaMover(f.item, glm::vec3(1, 2, 3), rot, 1, 0.2f).MoveWorldPosition([&] { ++done; }));
  Seconds(f.world, 0.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(f.item->GetTransform().Position(), glm::vec3(1, 2, 3));

  auto* parent = Engine::GameObject::Create("Seat");
  // Ten units off the origin, so local and world coordinates differ and a flight that mixed them
  // up would miss. The done counter carries over from the first flight.
  parent->GetTransform().SetPosition({10, 0, 0});
  f.item->GetTransform().SetParent(&parent->GetTransform(), true);
  Engine::RunTask(ParabolaMover(f.item, glm::vec3(0, 0.5f, 0), rot, 1, 0.2f).MoveLocalPosition([&] { ++done; }));
  Seconds(f.world, 0.5);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(f.item->GetTransform().LocalPosition(), glm::vec3(0, 0.5f, 0));
}

TEST(ParabolaMover, DestroyedObjectEndsTheTaskWithoutCompletion) {
  Flight f;
  Frames(f.world, 1);
  int done = 0;
  ParabolaMover mover(f.item, f.target, 1, 0.5f);
  Engine::RoutineHandle h = Engine::RunTask(mover.MoveToTargetPoint([&] { ++done; }));
  Frames(f.world, 3);
  // Losing the flying object is not a landing: the callback stays silent, and the task must end
  // rather than linger.
  Engine::GameObject::Destroy(f.item);
  Seconds(f.world, 1);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(Engine::IsTaskRunning(h));
}
