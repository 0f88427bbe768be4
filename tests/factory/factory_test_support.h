#pragma once
// Shared pieces of the factory tests: a world with the bus registered, product prefabs, a
// scripted machine, and a small line whose sensors the tests fire by hand.
#include <vector>

#include <glm/glm.hpp>

#include "../arcade/arcade_test_support.h"
#include "factory/assembly_line_buld_machine.h"
#include "factory/assembly_line_controller.h"
#include "factory/assembly_line_product_spawner.h"
#include "factory/assembly_line_sensor.h"
#include "factory/assembly_product.h"
#include "factory/bicycle_product.h"
#include "factory/conveyer_belt_mover.h"
#include "platform/physics/physics.h"
#include "factory/wheels_rotator.h"
#include "factory/finished_goods_receiver.h"
#include "framework/events.h"
#include "framework/game_systems.h"
#include "platform/render/mesh_renderer.h"

namespace FactoryTest {

using ArcadeTest::Build;
using ArcadeTest::Frames;
using ArcadeTest::kFrame;
using ArcadeTest::Seconds;
using ArcadeTest::Until;

/// A world whose global registry holds a bus.
struct Systems {
  Systems() {
    GameFramework::GameSystems::ResetForTests();
    Build b(world);
    Engine::GameObject::Create("Systems")->AddComponent<GameFramework::GameSystems>();
  }
  void RegisterBus() { GameFramework::GameSystems::Services()->Register<GameFramework::Events>(&events); }
  GameFramework::Events events;  // a global service: it outlives the scene
  Engine::World world;
};

/// A bicycle: painted frame, two hidden wheels.
inline Engine::Prefab BicyclePrefab() {
  return {"Bicycle", [](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Bicycle", parent);
            go->AddComponent<AssemblyProduct>()->_stageProductType = GameStagesType::bicycle;
            auto* look = go->AddComponent<BicycleProduct>();
            look->_frame = Engine::GameObject::Create("Frame", &go->GetTransform());
            look->_frame->AddComponent<Engine::MeshRenderer>();
            look->_forwardWheel = Engine::GameObject::Create("ForwardWheel", &go->GetTransform());
            look->_rearWheel = Engine::GameObject::Create("RearWheel", &go->GetTransform());
            return go;
          }};
}

/// The bicycle with a solid body, as the level's conveyor carries it (its sensors need a
/// collider); `spinningWheels` adds the rotator that turns its front wheel while it rides.
inline Engine::Prefab SolidBicycle(bool spinningWheels = false) {
  return {"Bicycle", [spinningWheels](Engine::Transform* parent) {
            Engine::GameObject* go = BicyclePrefab().build(parent);
            go->AddComponent<Engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.8f});
            if (spinningWheels)
              go->AddComponent<WheelsRotator>()->_wheels = {go->GetTransform().Find("ForwardWheel")->GetGameObject()};
            return go;
          }};
}

/// A product with no look at all.
inline Engine::Prefab BareProductPrefab() {
  return {"Bare", [](Engine::Transform* parent) {
            auto* go = Engine::GameObject::Create("Bare", parent);
            go->AddComponent<AssemblyProduct>();
            return go;
          }};
}

/// A warehouse whose readiness the test switches.
struct SwitchWarehouse : Engine::Component, IFinishedGoodsWarehouse {
  bool ready = true;
  std::vector<AssemblyProduct*> taken;
  bool IsReady() const override { return ready; }
  bool TakeProduct(AssemblyProduct* p, Engine::SplinePath*) override {
    taken.push_back(p);
    return true;
  }
  Engine::Signal<AssemblyProduct*>& OnAddNewItem() override { return added; }
  Engine::Signal<AssemblyProduct*> added;
};

/// A machine that becomes ready `readyAfter` seconds after each start (never when negative)
/// and writes its id into `order` when started.
struct ScriptedMachine : AssemblyLineBuldMachine {
  int id = 0;
  double readyAfter = 0;
  std::vector<int>* order = nullptr;
  int starts = 0;
  void StartBuild(BuildFinishCallback) override {
    ++starts;
    if (order) order->push_back(id);
    _isReady = readyAfter == 0;
    if (readyAfter > 0) StartRoutine(BecomeReady());
  }
  Engine::Task BecomeReady() {
    co_await Engine::WaitSeconds(static_cast<float>(readyAfter));
    _isReady = true;
  }
};

/// Belt, spawner, sensors and a warehouse under one line object; machines are added by tests.
struct LineRig {
  explicit LineRig(Engine::Prefab product = BicyclePrefab(), int poolSize = 4) {
    Build b(Engine::World::Current());
    line = Engine::GameObject::Create("Line");
    auto* holder = Engine::GameObject::Create("ProductsPool", &line->GetTransform());
    holder->SetActive(false);
    belt = Engine::GameObject::Create("Belt", &line->GetTransform());
    spawnPoint = Engine::GameObject::Create("SpawnPoint", &line->GetTransform());
    spawnPoint->GetTransform().SetLocalPosition({0, 0.5f, 0});
    auto* controllerGo = Engine::GameObject::Create("Controller", &line->GetTransform());
    mover = controllerGo->AddComponent<ConveyerBeltMover>();
    mover->_conveyerBelt = belt;
    spawner = controllerGo->AddComponent<AssemblyLineProductSpawner>();
    spawner->_productPool = GameFramework::SimplePool<AssemblyProduct>(std::move(product), poolSize, &holder->GetTransform());
    spawnSensor = Engine::GameObject::Create("SpawnSensor", &line->GetTransform())->AddComponent<AssemblyLineSensor>();
    buildSensor = Engine::GameObject::Create("BuildSensor", &line->GetTransform())->AddComponent<AssemblyLineSensor>();
    auto* warehouseGo = Engine::GameObject::Create("Warehouse", &line->GetTransform());
    warehouse = warehouseGo->AddComponent<SwitchWarehouse>();
    controller = controllerGo->AddComponent<AssemblyLineController>();
    controller->_spawner = spawner;
    controller->_conveyerBelt = mover;
    controller->_newProductSpawnSensor = spawnSensor;
    controller->_startBuildSensor = buildSensor;
    controller->_spawnStartPoint = spawnPoint;
    controller->_warehouse = warehouseGo;
  }
  /// `setUp` fills the machine's designer fields before it wakes.
  template <class M, class F = void (*)(M*)>
  M* AddMachine(F setUp = [](M*) {}) {
    Build b(Engine::World::Current());
    M* m = Engine::GameObject::Create("Machine", &line->GetTransform())->template AddComponent<M>();
    setUp(m);
    controller->_buildMachines.push_back(m);
    return m;
  }
  AssemblyProduct* FirstOnBelt() const {
    Engine::Transform& t = belt->GetTransform();
    return t.ChildCount() ? t.GetChild(0)->GetGameObject()->GetComponent<AssemblyProduct>() : nullptr;
  }
  /// The leading product reaches the build position.
  /// A product at the build position: the belt stops at once, and the machines start in the
  /// next frame (once every sensor of the physics step has told its machine), which this lets pass.
  void TouchBuild() {
    buildSensor->OnProductTouch.Invoke(FirstOnBelt());
    Engine::World::Current().Step(1.0 / 60.0);
  }
  /// Only the touch, without the frame after it.
  void TouchBuildSensorOnly() { buildSensor->OnProductTouch.Invoke(FirstOnBelt()); }

  Engine::GameObject* line;
  Engine::GameObject* belt;
  Engine::GameObject* spawnPoint;
  ConveyerBeltMover* mover;
  AssemblyLineProductSpawner* spawner;
  AssemblyLineSensor* spawnSensor;
  AssemblyLineSensor* buildSensor;
  SwitchWarehouse* warehouse;
  AssemblyLineController* controller;
};

}  // namespace FactoryTest
