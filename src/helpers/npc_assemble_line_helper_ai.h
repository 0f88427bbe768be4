#pragma once
// A hired helper's work loop on one line: it serves the machine whose bunker holds the fewest
// parts (the first in the list among equals, never a full one): walks to that machine's stock,
// stands while its loader picks parts up, walks to the bunker, stands while its unloader hands
// them over, and drops what is left. With every bunker full it waits at its wait point and goes
// as soon as one has room. The loop only decides where to go and how long to stay; carrying is
// the worker's own loader and unloader.
#include <vector>

#include "helpers/assemble_line_machine_path_model.h"
#include "platform/core/component.h"
#include "platform/tasks/task.h"

namespace Engine {
class Transform;
}
class NPCHelperMovement;
class NPCItemsLoader;
class NPCItemsUnloader;

class NPCAssembleLineHelperAI : public Engine::Component {
 public:
  Engine::Transform* WaitPoint = nullptr;                     ///< where it waits while no machine has room
  std::vector<AssembleLineMachinePathModel> _servicedMachines;  ///< in priority order for ties
  float _loadTime = 1.0f;                                     ///< seconds of standing at the stock [Limit: >= 0]
  float _unloadTime = 1.0f;                                   ///< seconds of standing at the bunker [Limit: >= 0]
  Engine::Transform* _hirePoint = nullptr;                    ///< where it returns when its hire ends

  /// The work loop, a frame routine (the hire starts it; the hire's end stops it wherever it is).
  Engine::Task TaskProcess();
  /// One service of `machine` (walks, stays, drops what is left), a frame routine step.
  Engine::Task ServMachine(const AssembleLineMachinePathModel* machine);
  Engine::Task MoveOnWaitPoint();
  /// Walks to the hire point, then turns to its heading over a second (the turn ends by itself).
  Engine::Task MoveOnHirePoint();
  /// The next machine to serve: the fewest parts among bunkers with room, array order among
  /// equal counts; nullptr when every bunker is full (or none is served).
  const AssembleLineMachinePathModel* FindTargetMachine() const;

  /// Services finished since the level started (counted at the end of each unload stay).
  int ServicesCount() const { return _services; }
  NPCHelperMovement* Mover() const { return _mover; }
  NPCItemsLoader* Loader() const { return _loader; }

 protected:
  void Awake() override;

 private:
  /// Walks to `point` and waits for the arrival.
  Engine::Task WalkTo(Engine::Transform* point);

  NPCHelperMovement* _mover = nullptr;
  NPCItemsLoader* _loader = nullptr;
  NPCItemsUnloader* _unloader = nullptr;
  int _services = 0;
};
