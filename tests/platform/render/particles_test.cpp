/*
 * Steps a world at 60 frames a second and checks how many particles are out, where they fly and
 * when a system counts as playing. Each test sets the emission fields before `Play`, then advances
 * time with one shared helper. No display is attached, so the drawing check relies on the
 * renderer's counters.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"

using namespace Engine;

namespace {
// Adding 0.5 rounds to the nearest whole step, so a product just under a whole number doesn't lose
// one; 0.25 s gives 15 steps.
void RunFor(World& w, float seconds) {
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) w.Step(1.0 / 60);
}
}  // namespace

TEST(ParticleSystem, OneShotEmitsForItsDurationThenStopsWhenTheLastParticleDies) {
  World world;
  auto* ps = GameObject::Create("Spray")->AddComponent<ParticleSystem>();
  ps->Duration = 0.5f;
  ps->RateOverTime = 40;
  ps->BurstCount = 5;
  ps->Lifetime = 0.4f;
  EXPECT_FALSE(ps->IsPlaying());
  ps->SetStartColor({0.2f, 0.5f, 0.9f, 0.8f});
  ps->Play();
  EXPECT_TRUE(ps->IsPlaying());
  // The burst is out as soon as `Play` returns, before any step.
  EXPECT_EQ(ps->ParticleCount(), 5);
  RunFor(world, 0.25f);
  EXPECT_GT(ps->ParticleCount(), 5);
  for (const Particle& p : ps->Particles()) EXPECT_EQ(p.color, glm::vec4(0.2f, 0.5f, 0.9f, 0.8f));
  // Now at 0.65 s: emission ended at 0.5 s, but a particle born at 0.45 s lives until 0.85 s.
  RunFor(world, 0.4f);
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsPlaying()) << "the last particles are still out";
  RunFor(world, 0.6f);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, LoopingPlaysUntilStoppedAndStopWithClearRemovesParticles) {
  World world;
  auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
  ps->Loop = true;
  ps->Duration = 0.2f;
  ps->RateOverTime = 100;
  ps->Gravity = 0;
  ps->Shape = ParticleShape::Sphere;
  ps->Play();
  RunFor(world, 2.0f);
  EXPECT_TRUE(ps->IsPlaying());
  // One pass of 0.2 s at 100 a second gives only about 20, so passing 50 shows that emission
  // repeats.
  EXPECT_GT(ps->ParticleCount(), 50);
  EXPECT_LE(ps->ParticleCount(), ps->MaxParticles);
  ps->Stop();
  // Unlike a one-shot running out, `Stop` ends playing at once, even with particles still out.
  EXPECT_FALSE(ps->IsPlaying());
  int left = ps->ParticleCount();
  EXPECT_GT(left, 0) << "a plain stop lets the particles fade out";
  world.Step(1.0 / 60);
  EXPECT_LE(ps->ParticleCount(), left);
  ps->Play();
  RunFor(world, 0.1f);
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, ConeSprayGoesAlongTheObjectsForwardAxisAndIsDrawnHeadless) {
  World world;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->GetTransform().SetPosition({0, 14, -10});
  cam->GetTransform().LookAt({0, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* go = GameObject::Create("Paint");
  go->GetTransform().SetPosition({0, 1, 0});
  go->GetTransform().LookAt({5, 1, 0});  // sprays toward +x
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->ConeAngle = 10;
  ps->Gravity = 0;
  ps->Drag = 0;
  ps->BurstCount = 30;
  // With the burst alone, all particles are equally old, so none is still at the nozzle when the
  // distances are checked.
  ps->RateOverTime = 0;
  ps->Lifetime = 5;
  ps->Play();
  RunFor(world, 0.2f);
  for (const Particle& p : ps->Particles()) {
    EXPECT_GT(p.position.x, 0.2f);
    // A 10° cone spreads by about 0.18 of the distance travelled, so 0.3 leaves some room.
    EXPECT_LT(std::abs(p.position.z), p.position.x * 0.3f);
  }
  world.Render();
  EXPECT_EQ(world.Module<Renderer>().Stats().particlesDrawn, ps->ParticleCount());
  go->SetActive(false);
  EXPECT_FALSE(ps->IsPlaying());
}
