#pragma once
// Shared pieces of the clients tests: a parking row, a floor with a navigation mesh, straight
// paths and pooled clients.
#include <vector>

#include <glm/glm.hpp>

#include "../factory/factory_test_support.h"
#include "clients/finished_goods_warehouse.h"
#include "platform/nav/nav.h"
#include "platform/spline/spline_path.h"

namespace ClientsTest {

using ArcadeTest::Build;
using ArcadeTest::Frames;
using ArcadeTest::kFrame;
using ArcadeTest::Seconds;
using ArcadeTest::Until;

/// A row of `count` slots from `start` along +x, `length` long, with its park point.
inline FinishedGoodsWarehouse* MakeWarehouse(int count, glm::vec3 start = {0, 0, 0}, float length = 10.0f,
                                             glm::quat rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))) {
  Build b(Engine::World::Current());
  auto* root = Engine::GameObject::Create("Warehouse");
  auto* from = Engine::GameObject::Create("ParkStart", &root->GetTransform());
  from->GetTransform().SetPositionAndRotation(start, rotation);
  auto* to = Engine::GameObject::Create("ParkEnd", &root->GetTransform());
  to->GetTransform().SetPosition(start + rotation * glm::vec3(0, 0, length));
  auto* park = Engine::GameObject::Create("ParkPoint", &root->GetTransform())->AddComponent<ShopParkPoint>();
  auto* w = root->AddComponent<FinishedGoodsWarehouse>();
  w->_placementsCount = count;
  w->_parkStartPosition = from;
  w->_parkEndPosition = to;
  w->_parkPoint = park;
  return w;
}

/// A path object with the given world points.
inline Engine::SplinePath* MakePath(const std::vector<glm::vec3>& points, const char* name = "Path") {
  auto* path = Engine::GameObject::Create(name)->AddComponent<Engine::SplinePath>();
  path->SetPoints(points);
  return path;
}

/// A straight path along +x from `from`, `length` long, in `segments` pieces.
inline Engine::SplinePath* StraightPath(glm::vec3 from, float length, int segments = 1) {
  std::vector<glm::vec3> points;
  for (int i = 0; i <= segments; ++i) points.push_back(from + glm::vec3(length * i / segments, 0, 0));
  return MakePath(points);
}

/// A floor of `size` metres centred at `center`, its top at y = 0, with the mesh built.
inline void BuildFloor(glm::vec3 center = {0, 0, 0}, glm::vec3 size = {40, 0, 40}) {
  auto* go = Engine::GameObject::Create("Floor");
  go->GetTransform().SetPosition(center);
  auto* s = go->AddComponent<Engine::NavMeshSurface>();
  s->SetCenter({0, -0.1f, 0});
  s->SetSize({size.x, 0.2f, size.z});
  Engine::World::Current().Module<Engine::NavMeshWorld>().Build();
}

inline AssemblyProduct* NewProduct(const char* name = "Product") {
  return Engine::GameObject::Create(name)->AddComponent<AssemblyProduct>();
}

}  // namespace ClientsTest

#include "clients/actor_navmesh_movement.h"
#include "clients/game_nav_mesh_npc.h"
#include "clients/game_npc_animations.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"

namespace ClientsTest {

/// The parameters a client's animations write; one state that holds the pose.
inline std::shared_ptr<const Engine::AnimatorController> ClientController() {
  auto c = std::make_shared<Engine::AnimatorController>();
  c->name = "Client";
  c->parameters = {{"SpeedRatio", Engine::AnimParamType::Float},
                   {"Jumping", Engine::AnimParamType::Trigger},
                   {"RideBicycle", Engine::AnimParamType::Bool},
                   {"DriveMotorcycle", Engine::AnimParamType::Bool}};
  c->states.push_back({});
  c->states.back().name = "Idle";
  return c;
}

/// A client: agent, walker, animations (with an animator holding the client's parameters), pay point.
inline Engine::Prefab ClientPrefab() {
  return {"Client", [](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Client", parent);
            go->AddComponent<Engine::NavMeshAgent>();
            go->AddComponent<ActorNavmeshMovement>();
            auto* animator = go->AddComponent<Engine::Animator>();
            animator->SetController(ClientController());
            go->AddComponent<GameNPCAnimations>();
            auto* npc = go->AddComponent<GameNavMeshNPC>();
            npc->_moneyPayPoint = Engine::GameObject::Create("PayPoint", &go->GetTransform());
            npc->_moneyPayPoint->GetTransform().SetLocalPosition({0, 1.2f, 0});
            return go;
          }};
}

}  // namespace ClientsTest
