#pragma once
// A stock of parts on the floor: hands its spawner's items out from the top of the pile.
#include "arcade/game_items_type.h"
#include "arcade/portable_item.h"
#include "platform/core/component.h"

namespace IdleArcadeFramework {

class ItemsSpawner;

class IStockController {
 public:
  virtual ~IStockController() = default;
  virtual GameItemsType ItemsType() const = 0;
  /// One item taken out of the stock, or nullptr when it is empty.
  virtual PortableItem* GetItem() = 0;
};

class ItemsStock : public Engine::Component, public IStockController {
 public:
  GameItemsType _itemsType = GameItemsType::PaintBicycle;  ///< designer data

  GameItemsType ItemsType() const override { return _itemsType; }
  PortableItem* GetItem() override;
  ItemsSpawner* Spawner() const { return _itemsSpawner; }

 protected:
  void Awake() override;
  ItemsSpawner* _itemsSpawner = nullptr;
};

}  // namespace IdleArcadeFramework
