#pragma once
// Small fixtures shared by the physics tests: a world, a recording component, builders.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace PhysicsTest {

using namespace Engine;

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline std::string NameOf(Collider* c) { return c && c->GetGameObject() ? c->GetGameObject()->Name() : "?"; }

/// Writes "tag+other" on enter and "tag-other" on leave.
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag) : _tag(std::move(tag)) {}
  void OnTriggerEnter(Collider* other) override {
    Log().push_back(_tag + "+" + NameOf(other));
    lastOther = other;
  }
  void OnTriggerExit(Collider* other) override {
    Log().push_back(_tag + "-" + NameOf(other));
    lastOther = other;
  }
  Collider* lastOther = nullptr;

 private:
  std::string _tag;
};

class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override { Log().clear(); }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform().SetPosition(pos);
    go->AddComponent<BoxCollider>(size)->SetTrigger(trigger);
    return go;
  }
  GameObject* Ball(const std::string& name, glm::vec3 pos, float radius, bool trigger = false, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->GetTransform().SetPosition(pos);
    go->AddComponent<SphereCollider>(radius)->SetTrigger(trigger);
    return go;
  }
  World world;
  PhysicsWorld& physics = world.Module<PhysicsWorld>();
};

using Strings = std::vector<std::string>;

}  // namespace PhysicsTest
