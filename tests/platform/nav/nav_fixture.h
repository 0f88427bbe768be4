#pragma once
// Small levels for the navigation tests: a floor, box obstacles, agents, and a frame runner.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav.h"

namespace NavTest {

using namespace Engine;

constexpr double kFrame = 1.0 / 60.0;

class NavLevel : public ::testing::Test {
 protected:
  World world;
  NavMeshWorld& Nav() { return world.Module<NavMeshWorld>(); }

  /// A floor slab whose top face is at y = 0.
  NavMeshSurface* AddFloor(glm::vec3 center, glm::vec3 size) {
    GameObject* go = GameObject::Create("Floor");
    go->GetTransform().SetPosition(center);
    auto* s = go->AddComponent<NavMeshSurface>();
    s->SetCenter({0, -0.1f, 0});
    s->SetSize({size.x, 0.2f, size.z});
    return s;
  }
  /// A box standing on the floor, `size` tall, centred on `footprintCenter`.
  NavMeshObstacle* AddBox(glm::vec3 footprintCenter, glm::vec3 size) {
    GameObject* go = GameObject::Create("Box");
    go->GetTransform().SetPosition(footprintCenter);
    auto* o = go->AddComponent<NavMeshObstacle>();
    o->SetBox({0, size.y * 0.5f, 0}, size);
    return o;
  }
  NavMeshAgent* AddAgent(glm::vec3 position, const char* name = "Agent") {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    return go->AddComponent<NavMeshAgent>();
  }
  /// Steps frames until `done` holds or `seconds` pass; `each` runs after every frame.
  bool RunUntil(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      world.Step(kFrame);
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
  void Run(double seconds, const std::function<void()>& each = {}) {
    RunUntil([] { return false; }, seconds, each);
  }
};

inline bool InsideBoxXZ(glm::vec3 p, glm::vec3 center, glm::vec3 size, float margin = 0) {
  return std::abs(p.x - center.x) < size.x * 0.5f + margin && std::abs(p.z - center.z) < size.z * 0.5f + margin;
}

}  // namespace NavTest
