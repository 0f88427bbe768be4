#pragma once
// Shared pieces of the carrying-layer tests: a fixed-step clock, a still-or-walking actor,
// and pooled item prefabs.
#include <functional>
#include <vector>

#include "arcade/portable_item.h"
#include "framework/pools.h"
#include "framework/velocity_sensor.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ArcadeTest {

constexpr double kFrame = 1.0 / 60.0;

/// Builds inside a world build, so components see their designer fields in Awake.
struct Build {
  explicit Build(Engine::World& w) : world(w) { world.BeginBuild(); }
  ~Build() { world.EndBuild(); }
  Engine::World& world;
};

inline void Frames(Engine::World& world, int n) {
  for (int i = 0; i < n; ++i) world.Step(kFrame);
}
/// Steps until `seconds` of game time have passed since the call (rounded to whole frames).
inline void Seconds(Engine::World& world, double seconds) {
  const double end = world.TimeSinceStart() + seconds - 1e-9;
  while (world.TimeSinceStart() < end) world.Step(kFrame);
}
/// Steps frames until `pred` holds or `maxSeconds` pass; returns whether it held.
inline bool Until(Engine::World& world, const std::function<bool()>& pred, double maxSeconds = 30) {
  const double end = world.TimeSinceStart() + maxSeconds;
  while (!pred()) {
    if (world.TimeSinceStart() > end) return false;
    world.Step(kFrame);
  }
  return true;
}

/// An actor whose speed the test sets.
struct FakeVelocity : Engine::Component, GameFramework::IVelocitySensor {
  float speed = 0;
  glm::vec3 Velocity() const override { return glm::vec3(0, 0, speed); }
  float Speed() const override { return speed; }
};

inline Engine::Prefab ItemPrefab(IdleArcadeFramework::GameItemsType type, float height = 0.5f) {
  return {"Item", [type, height](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Item", parent);
            auto* item = go->AddComponent<IdleArcadeFramework::PortableItem>();
            item->_itemType = type;
            item->_height = height;
            return go;
          }};
}

/// A pool of items of one kind, parked under its own holder.
struct ItemSource {
  explicit ItemSource(IdleArcadeFramework::GameItemsType type, float height = 0.5f)
      : holder(Engine::GameObject::Create("PoolHolder")), pool(ItemPrefab(type, height), 0, &holder->GetTransform()) {}
  IdleArcadeFramework::PortableItem* Take() { return pool.TakeObject(); }
  Engine::GameObject* holder;
  GameFramework::SimplePool<IdleArcadeFramework::PortableItem> pool;
};

}  // namespace ArcadeTest
