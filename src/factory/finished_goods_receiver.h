#pragma once
// Where a line's finished products go: the warehouse of parked products in front of the shop.
// The line waits while it is not ready (full) and hands each finished product to it; a product
// the warehouse does not take is sold on the spot for the line's production cost.
#include <vector>

#include "factory/line_state.h"
#include "factory/machine_interfaces.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

class AssemblyProduct;
namespace Engine {
class SplinePath;
}

class IFinishedGoodsWarehouse : public IIsReady {
 public:
  /// Sends the product on its way to a parking slot along `productPath` (the line's path, may be
  /// empty) and returns true; false when it cannot take this product.
  virtual bool TakeProduct(AssemblyProduct* product, Engine::SplinePath* productPath) = 0;
  /// Raised whenever a product has arrived in the warehouse.
  virtual Engine::Signal<AssemblyProduct*>& OnAddNewItem() = 0;
  /// Appends the products parked now, for the line's record. Products promised to a client are
  /// sold (their notes are on the pile or owed to it) and are left out.
  virtual void SaveParked(std::vector<LineParkedProductModel>& out) const { (void)out; }
  /// Parks `product` at once in the free slot `slot`, standing at `yawDegrees`; false (nothing
  /// changed) when there is no such slot or it is not free.
  virtual bool ParkRestored(int slot, AssemblyProduct* product, float yawDegrees) {
    (void)slot, (void)product, (void)yawDegrees;
    return false;
  }
};

/// Stands in for the warehouse until the parking area exists: always ready, takes nothing, so
/// every finished product is sold at once and its coins credited by the line.
class SellAtOnceWarehouse : public Engine::Component, public IFinishedGoodsWarehouse {
 public:
  bool IsReady() const override { return true; }
  bool TakeProduct(AssemblyProduct*, Engine::SplinePath*) override { return false; }
  Engine::Signal<AssemblyProduct*>& OnAddNewItem() override { return _onAddNewItem; }

 private:
  Engine::Signal<AssemblyProduct*> _onAddNewItem;
};
