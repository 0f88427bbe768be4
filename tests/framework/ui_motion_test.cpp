/*
 * Checks two scale animations by stepping the world at 60 frames a second: a grow-in that restarts
 * on every enable, and a delayed pulse started by a call. Expected scales depend on elapsed
 * frames, so the frame counts are part of each check.
 */
#include "framework/ui_motion.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

using namespace GameUI;

namespace {
void Frames(Engine::World& w, int n) {
  for (int i = 0; i < n; ++i) w.Step(1.0 / 60.0);
}
}  // namespace

TEST(ScaleOnAppear, EveryEnableRestartsTheGrowInFromZeroAndReportsWhenDone) {
  Engine::World world;
  auto* go = Engine::GameObject::Create("Button");
  auto* appear = go->AddComponent<ScaleOnAppear>();
  int done = 0;
  appear->OnScaleDone.Add([&] { ++done; });
  Frames(world, 30);
  EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(done, 1);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(0.0f));
  // A tenth of a second is too short to finish growing, so the next disable interrupts it.
  Frames(world, 6);
  go->SetActive(false);  // cut short: no report
  go->SetActive(true);
  EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(0.0f));
  Frames(world, 30);
  // Three grow-ins began after the first Frames call's setup, but only the first and the last ran
  // to their end.
  EXPECT_EQ(done, 2);
}

TEST(PulseByScale, AnInactiveObjectDoesNotPulse) {
  Engine::World world;
  auto* go = Engine::GameObject::Create("Button");
  auto* pulse = go->AddComponent<PulseByScale>();
  go->SetActive(false);
  // A start on an inactive object is dropped, not kept for later: two seconds after activation the
  // scale is still 1.
  pulse->StartPulse();
  go->SetActive(true);
  Frames(world, 120);
  EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST(PulseByScale, StartingAgainDuringTheDelayRestartsTheDelay) {
  Engine::World world;
  auto* go = Engine::GameObject::Create("Button");
  auto* target = Engine::GameObject::Create("Icon", &go->GetTransform());
  auto* pulse = go->AddComponent<PulseByScale>();
  pulse->_target = &target->GetTransform();
  pulse->_startDelay = 1.0f;
  pulse->StartPulse();
  Frames(world, 45);  // 0.75 s
  pulse->StartPulse();
  Frames(world, 45);  // 1.5 s after the first start, 0.75 s after the second
  // Had the first start's delay kept running, it would have ended at 1.0 s and the icon would
  // already be pulsing.
  EXPECT_TRUE(pulse->IsWaiting());
  EXPECT_EQ(target->GetTransform().LocalScale(), glm::vec3(1.0f));
  Frames(world, 30 + 150 + 6);  // the delay, then 5 × 0.5 s
  EXPECT_FALSE(pulse->IsWaiting());
  // Five half-second legs run 1 to 1.2 and back in turn; as five is odd, the pulse ends on the
  // large scale.
  EXPECT_NEAR(target->GetTransform().LocalScale().x, 1.2f, 1e-4f);
}
