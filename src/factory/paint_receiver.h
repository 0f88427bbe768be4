#pragma once
// A paint station's tank. Paint is a quantity: every can poured adds one unit and goes back to
// its pool at once; the station uses one unit per product.
#include "arcade/portable_items_receiver.h"
#include "factory/machine_interfaces.h"

class PaintReceiver : public IdleArcadeFramework::PortableItemsReceiver,
                      public Gameplay::Balance::IBalancePrefix,
                      public IMachineBunker {
 public:
  PaintReceiver();

  Gameplay::Balance::BalanceFieldPrefix _prefix = Gameplay::Balance::BalanceFieldPrefix::none;  ///< designer data
  float _maxLoadCapacity = 5;  ///< units of paint; the balance field "Capacity" of `_prefix` [Limit: >= 0]

  /// A can was poured (the can, already back in its pool).
  Engine::Signal<IdleArcadeFramework::PortableItem*> OnReceiveItem;
  /// A unit was used (always with no item).
  Engine::Signal<IdleArcadeFramework::PortableItem*> OnGiveOutItem;

  Gameplay::Balance::BalanceFieldPrefix Prefix() const override { return _prefix; }
  int MaxLoadCapacity() const override { return static_cast<int>(_maxLoadCapacity); }
  int LoadedCount() const override { return _loadedCount; }
  Engine::Signal<int>& OnUpdateItems() override { return _onUpdateItems; }

  /// No capacity check here: unloaders send no more than GetCapacity().
  void Loaded(IdleArcadeFramework::PortableItem* item) override;
  std::int32_t GetCapacity() override { return MaxLoadCapacity() - _loadedCount; }
  /// Uses one unit; there is never an item to hand out.
  IdleArcadeFramework::PortableItem* GetItem(bool isDeleteItem) override;
  std::int32_t ItemsCount() override { return _loadedCount; }

 protected:
  void Start() override;

 private:
  int _loadedCount = 0;
  Engine::Signal<int> _onUpdateItems;
};
