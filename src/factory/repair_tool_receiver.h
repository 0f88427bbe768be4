#pragma once
// Sits on a machine's drop zone: takes one repair tool while the machine is broken and repairs
// it after a short delay.
#include "arcade/actor_repair_items_unloader.h"
#include "arcade/portable_items_receiver.h"
#include "platform/core/component.h"
#include "platform/tasks/task.h"

class AssemblyLineBuldMachine;

class RepairToolReceiver : public Engine::Component,
                           public IdleArcadeFramework::IOtherItemsReceiver<IdleArcadeFramework::ActorRepairItemsUnloader> {
 public:
  Engine::GameObject* _loadRepairToolPosition = nullptr;  ///< where a delivered tool flies (designer data)
  AssemblyLineBuldMachine* _assemblePartMachine = nullptr; ///< the machine it repairs, paint stations too
  Engine::GameObject* _repairFX = nullptr;                 ///< shown during the repair; optional
  float _delayRepair = 0.5f;                               ///< seconds from the tool's arrival to the repair

  /// 1 while its machine is broken, else 0: a tool is sent only to a broken machine.
  std::int32_t Capacity() override;
  Engine::GameObject* LoadItemsPosition() override { return _loadRepairToolPosition ? _loadRepairToolPosition : GetGameObject(); }
  /// The tool has arrived: it goes back to its pool and the repair runs.
  void Load(IdleArcadeFramework::PortableItem* item) override;

 private:
  Engine::Task Repair();
};
