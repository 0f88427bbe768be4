/*
 * Checks the component that accepts a repair tool for one broken machine and mends it after a
 * delay. The fixture builds a line of three machines, breaks them and gives each its own receiver
 * and hidden effect. The tests then load tools, step the world past the delay, and read the result
 * from the machines, the controller's counts and the mover.
 */
#include "factory/repair_tool_receiver.h"

#include <gtest/gtest.h>

#include <vector>

#include "factory_test_support.h"

using namespace FactoryTest;
using IdleArcadeFramework::GameItemsType;

namespace {
struct BrokenLine {
  BrokenLine() : tools(GameItemsType::FixTools) {
    // Each pass adds one entry to machines and one to receivers, so the same index in both names a
    // machine and its own receiver.
    for (int i = 0; i < 3; ++i) {
      machines.push_back(rig.AddMachine<ScriptedMachine>([&](ScriptedMachine* m) {
        auto* zone = Engine::GameObject::Create("RepairZone", &m->GetTransform());
        auto* receiver = zone->AddComponent<RepairToolReceiver>();
        receiver->_assemblePartMachine = m;
        receiver->_repairFX = Engine::GameObject::Create("RepairFx", &zone->GetTransform());
        receiver->_repairFX->SetActive(false);
        receivers.push_back(receiver);
      }));
    }
    rig.controller->Initialize(nullptr);
    for (auto* m : machines) m->SetIsBreak(true);  // what a breakdown does to every machine
    rig.TouchBuild();
  }
  // Declared first, so it is built before the item source and the rig and destroyed after them.
  Systems systems;
  ArcadeTest::ItemSource tools;
  LineRig rig;
  std::vector<ScriptedMachine*> machines;
  std::vector<RepairToolReceiver*> receivers;
};
}  // namespace

TEST(RepairToolReceiver, TakesAToolOnlyWhileItsMachineIsBroken) {
  BrokenLine l;
  EXPECT_EQ(l.receivers[0]->Capacity(), 1);
  l.machines[0]->SetIsBreak(false);
  EXPECT_EQ(l.receivers[0]->Capacity(), 0);
}

TEST(RepairToolReceiver, ARepairRestoresOneMachineAndTheBeltWaitsForTheOthers) {
  BrokenLine l;
  auto* tool = l.tools.Take();
  l.receivers[1]->Load(tool);
  EXPECT_FALSE(tool->GetGameObject()->ActiveSelf()) << "the tool goes back to its pool";
  EXPECT_TRUE(l.receivers[1]->_repairFX->ActiveSelf());
  Seconds(l.systems.world, 0.45);
  EXPECT_TRUE(l.machines[1]->IsBreak()) << "repaired only after the delay";
  EXPECT_EQ(l.receivers[1]->Capacity(), 1);
  // 0.45 + 0.1 = 0.55 s since loading, so the two groups of checks bracket the repair delay.
  Seconds(l.systems.world, 0.1);
  EXPECT_FALSE(l.machines[1]->IsBreak());
  EXPECT_FALSE(l.receivers[1]->_repairFX->ActiveSelf());
  EXPECT_TRUE(l.machines[0]->IsBreak());
  EXPECT_TRUE(l.machines[2]->IsBreak());
  EXPECT_EQ(l.rig.controller->BrokenCount(), 2);
  // Long enough to show that the belt is held by the two broken machines and is not merely slow to
  // start.
  Seconds(l.systems.world, 3);
  EXPECT_FALSE(l.rig.mover->IsMoving());
  l.receivers[0]->Load(l.tools.Take());
  l.receivers[2]->Load(l.tools.Take());
  EXPECT_TRUE(Until(l.systems.world, [&] { return l.rig.mover->IsMoving(); }, 2));
  EXPECT_EQ(l.rig.controller->RepairsCount(), 3);
  EXPECT_EQ(l.rig.controller->BrokenCount(), 0);
}
