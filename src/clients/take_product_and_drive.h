#pragma once
// One sale after the client has paid: the client walks up behind its product, the slot is
// freed, a driver is made where the client stands and the ride runs to its end.
#include "framework/pools.h"
#include "platform/core/inplace_function.h"
#include "platform/core/object.h"
#include "platform/tasks/task.h"

namespace Engine {
class SplinePath;
}
class AssemblyProduct;
class ClientDriver;
class GameNavMeshNPC;
struct WarehoucePlacementSlot;

using SlotCallback = Engine::InplaceFunction<void(WarehoucePlacementSlot*), 32>;

class TakeProductAndDrive {
 public:
  Engine::ObjectRef<AssemblyProduct> Product;
  Engine::ObjectRef<GameNavMeshNPC> Client;
  Engine::SplinePath* DrivePath = nullptr;                   ///< the shop's exit path
  GameFramework::SimplePool<ClientDriver>* Driver = nullptr;  ///< the shop's drivers, made from its template
  WarehoucePlacementSlot* Slot = nullptr;

  float _minStartDriveDistance = 3.0f;  ///< metres behind the product where the client stops, least
  float _maxStartDriveDistance = 4.0f;  ///< and most
  float _minMoveSpeed = 2.0f;           ///< m/s of the client's walk to its product, least
  float _maxMoveSpeed = 4.0f;           ///< and most

  float StartDriveDistance() const;  ///< a new random value at each read
  float Speed() const;               ///< a new random value at each read

  /// The sale, as a frame routine. `onGetProduct` when the client has reached its product
  /// (the shop frees the slot there), `onComplete` after the ride. A client or product that
  /// disappears on the way gives the slot back for sale instead (`onCancel`).
  Engine::Task TakeAndDrive(SlotCallback onGetProduct, SlotCallback onComplete, SlotCallback onCancel = {});
};
