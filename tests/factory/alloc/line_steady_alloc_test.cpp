// A running line must not allocate in steady play: products spawned from the pool ride the
// belt through real trigger volumes, are painted and get their wheels, are sold and come back.
#include <gtest/gtest.h>

#include "support/allocation_counter.h"

#include "../factory_test_support.h"
#include "factory/assemble_part_machine.h"
#include "factory/colors_palette.h"
#include "factory/machine_paint_tube.h"
#include "factory/paint_machine.h"
#include "factory/paint_receiver.h"
#include "factory/simple_parts_receiver.h"
#include "factory/wheels_rotator.h"
#include "platform/physics/physics.h"

using namespace FactoryTest;
using IdleArcadeFramework::GameItemsType;

namespace {
Engine::Prefab SolidBicycle() {
  return {"Bicycle", [](Engine::Transform* parent) {
            Engine::GameObject* go = BicyclePrefab().build(parent);
            go->AddComponent<Engine::BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
            go->AddComponent<WheelsRotator>()->_wheels = {go->GetTransform().Find("ForwardWheel")->GetGameObject()};
            return go;
          }};
}

AssemblyLineSensor* Sensor(Engine::GameObject* parent, const char* name, float z) {
  auto* go = Engine::GameObject::Create(name, &parent->GetTransform());
  go->GetTransform().SetLocalPosition({0, 0.5f, z});
  auto* box = go->AddComponent<Engine::BoxCollider>();
  box->SetSize({1.0f, 1.0f, 0.2f});
  box->SetTrigger(true);
  return go->AddComponent<AssemblyLineSensor>();
}
}  // namespace

TEST(LineSteadyPlay, ProductsGoRoundWithoutAllocating) {
  Systems s;
  ArcadeTest::ItemSource wheels(GameItemsType::WheelBicycle), cans(GameItemsType::PaintBicycle);
  ColorsPalette palette;
  palette._colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  LineRig rig(SolidBicycle(), 6);
  rig.mover->_moveSpeed = 2.0f;
  {
    Build b(s.world);
    // Products 2 m apart; the paint station 4 m down the belt, the wheels (last) at the build position.
    rig.spawnSensor = Sensor(rig.line, "SpawnSensor2", 2.0f);
    rig.buildSensor = Sensor(rig.line, "BuildSensor2", 6.0f);
    rig.controller->_newProductSpawnSensor = rig.spawnSensor;
    rig.controller->_startBuildSensor = rig.buildSensor;
  }
  AssemblyLineSensor* paintSensor;
  {
    Build b(s.world);
    paintSensor = Sensor(rig.line, "PaintSensor", 4.0f);
  }
  PaintReceiver* tank = nullptr;
  rig.AddMachine<PaintMachine>([&](PaintMachine* m) {
    m->_productSensor = paintSensor;
    m->_buildTime = 0.5f;
    tank = m->GetGameObject()->AddComponent<PaintReceiver>();
    auto* tube = m->GetGameObject()->AddComponent<MachinePaintTube>();
    tube->_paintReceiver = tank;
    tube->colorPalette = &palette;
    m->_paintStorage = tank;
    m->_paintTube = tube;
  });
  SimplePartsReceiver* bunker = nullptr;
  rig.AddMachine<WheelsMachine>([&](WheelsMachine* m) {
    m->_isLastOnConveyor = true;
    m->_productSensor = rig.buildSensor;
    m->_partAnhor = Engine::GameObject::Create("Anchor", &m->GetTransform());
    bunker = m->GetGameObject()->AddComponent<SimplePartsReceiver>();
    m->_itemsStorage = bunker;
  });
  rig.controller->OnProductBuilt.Add([](AssemblyProduct* p) { p->ReturnToPool(); });  // sold at once
  rig.controller->Initialize(nullptr);

  auto feedAndRun = [&](double seconds) {
    const double end = s.world.TimeSinceStart() + seconds;
    while (s.world.TimeSinceStart() < end) {
      if (bunker->ItemsCount() == 0) {
        bunker->GetLoadAnchor();
        bunker->Loaded(wheels.Take());
      }
      if (tank->ItemsCount() == 0) tank->Loaded(cans.Take());
      s.world.Step(kFrame);
    }
  };
  feedAndRun(30);  // pools, coroutine frames and tween slots reach their working size
  const int builtBefore = rig.controller->BuiltCount();
  ASSERT_GE(builtBefore, 5) << "the line did not run";
  AllocationCounter::count = 0;
  AllocationCounter::counting = true;
  feedAndRun(400);  // long enough for every pool to cycle its idle list many times
  AllocationCounter::counting = false;
  EXPECT_GE(rig.controller->BuiltCount() - builtBefore, 100);
  EXPECT_EQ(AllocationCounter::count.load(), 0);
}
