#pragma once
// The parking row in front of a shop. A finished product reserves a slot as it leaves the
// line, travels there by itself, and is registered when it enters the parking trigger. While
// no slot is free the warehouse is not ready, so the line's last machine holds its product
// and the whole line waits. The products parked are kept in the line's record (a product
// promised to a client counts as sold) and parked again when the line opens after a restart.
//
// A slot goes free -> reserved (product on its way) -> occupied -> assigned to a client (by
// the shop) -> free again (the shop clears it and calls UpdateSlots).
#include <vector>

#include <glm/glm.hpp>

#include "factory/assembly_product.h"
#include "factory/finished_goods_receiver.h"
#include "factory/signal_links.h"
#include "platform/core/component.h"
#include "platform/core/inplace_function.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

class AssemblyProduct;
class ShopParkPoint;
namespace Engine {
class Collider;
}

/// One parking slot; owned by the warehouse's slot list (its address never changes).
struct WarehoucePlacementSlot {
  glm::vec3 Position{0.0f};                 ///< where a parked product stands, world space
  Engine::ObjectRef<AssemblyProduct> Product;  ///< the product parked here, may be empty
  bool IsReserved = false;                  ///< a product is on its way here
  bool IsReservedByClient = false;          ///< a client has been given this slot's product
  glm::vec3 NormalizedPosition{0.0f};       ///< x: place along the row, 0 (first) .. 1 (last)

  bool IsFree() const { return !Product && !IsReserved && !IsReservedByClient; }
  bool IsSellable() const { return Product && !IsReservedByClient; }
};

class IWarehousePlacements {
 public:
  virtual ~IWarehousePlacements() = default;
  virtual glm::vec3 FromPosition() const = 0;
  virtual glm::vec3 EndPosition() const = 0;
  /// Reserves the first free slot; the last slot, unreserved, when none is free.
  virtual WarehoucePlacementSlot* GetEmptyPlacementSlot() = 0;
  /// The parking trigger, for a product that cannot travel and is parked at once.
  virtual ShopParkPoint* ParkPoint() const = 0;
};

class IWarehouseCounter {
 public:
  virtual ~IWarehouseCounter() = default;
  virtual Engine::Signal<int>& OnParkSlotsChange() = 0;  ///< raised with the free slot count
  virtual int FreeCountPlaces() const = 0;
  virtual int CountPlaces() const = 0;
};

/// Called by a mover when its product reaches the parking trigger.
using OnPositionCallback = Engine::InplaceFunction<void(WarehoucePlacementSlot*, ShopParkPoint*), 32>;

/// A product's way of reaching its slot.
class ICanMove {
 public:
  virtual ~ICanMove() = default;
  virtual void SetTargetPosition(IWarehousePlacements* placements) = 0;
  virtual void Move(OnPositionCallback onPosition) = 0;
  /// Called by the warehouse when it registers the product.
  virtual void OnPosition() = 0;
};

namespace Engine {
class SplinePath;
}
class ISplineMoveSupport {
 public:
  virtual ~ISplineMoveSupport() = default;
  virtual Engine::SplinePath* Spline() const = 0;
  virtual void SetSpline(Engine::SplinePath* spline) = 0;
};

/// The parking trigger zone: registers the products that arrive in it.
class ShopParkPoint : public Engine::Component {
 public:
  Engine::Signal<WarehoucePlacementSlot*, AssemblyProduct*, ICanMove*> OnNewItem;

  /// Hands the product to the warehouse; a product that cannot move goes back to its pool.
  void RegisterProduct(WarehoucePlacementSlot* slot, AssemblyProduct* product);
};

class FinishedGoodsWarehouse : public Engine::Component,
                               public IWarehousePlacements,
                               public IWarehouseCounter,
                               public IFinishedGoodsWarehouse {
 public:
  // Designer data.
  int _placementsCount = 10;                       ///< parking slots [Limit: >= 1]
  Engine::GameObject* _parkStartPosition = nullptr;  ///< first slot; its forward is the row's direction
  Engine::GameObject* _parkEndPosition = nullptr;    ///< the row ends one step past the last slot
  ShopParkPoint* _parkPoint = nullptr;             ///< the trigger that registers arriving products

  Engine::Signal<int> _onParkSlotsChange;
  Engine::Signal<AssemblyProduct*> _onAddNewItem;

  // IWarehousePlacements
  glm::vec3 FromPosition() const override;
  glm::vec3 EndPosition() const override;
  WarehoucePlacementSlot* GetEmptyPlacementSlot() override;
  ShopParkPoint* ParkPoint() const override { return _parkPoint; }
  // IWarehouseCounter
  Engine::Signal<int>& OnParkSlotsChange() override { return _onParkSlotsChange; }
  int FreeCountPlaces() const override;
  int CountPlaces() const override { return _placementsCount; }
  // IIsReady / the line's seam
  bool IsReady() const override { return FreeCountPlaces() > 0; }
  /// Sends the product to a slot (along `productPath` when its mover follows a path). A
  /// product without a mover gets the path walker. False, so the line sells it on the spot,
  /// when no slot is free: a product sent to a full row would be hidden for good.
  bool TakeProduct(AssemblyProduct* product, Engine::SplinePath* productPath) override;
  Engine::Signal<AssemblyProduct*>& OnAddNewItem() override { return _onAddNewItem; }
  void SaveParked(std::vector<LineParkedProductModel>& out) const override;
  bool ParkRestored(int slot, AssemblyProduct* product, float yawDegrees) override;

  /// A slot holds a product that is neither on its way nor promised to a client.
  bool IsHaveProduct() const;
  /// The highest-index sellable slot, or none: clients take from the far end of the row first.
  WarehoucePlacementSlot* GetEmptySlot();
  /// Registers an arrived product (subscribed to the park point).
  void AddNewItem(WarehoucePlacementSlot* slot, AssemblyProduct* product, ICanMove* mover);
  /// Raises OnParkSlotsChange with the free count; the shop calls it after clearing a slot.
  void UpdateSlots();

  /// Builds the row now (otherwise in Awake); later calls keep it.
  void BuildSlots();
  const std::vector<WarehoucePlacementSlot>& PlacementSlots() const { return _placementSlots; }
  std::vector<WarehoucePlacementSlot>& PlacementSlots() { return _placementSlots; }
  /// Products that arrived at a slot already taken: hidden, not counted, not for sale.
  const std::vector<Engine::ObjectRef<AssemblyProduct>>& OverflowProducts() const { return _overflowProducts; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<WarehoucePlacementSlot> _placementSlots;
  std::vector<Engine::ObjectRef<AssemblyProduct>> _overflowProducts;  ///< used as a stack
  bool _built = false;
  SignalLinks _links;
};
