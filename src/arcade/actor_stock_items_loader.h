#pragma once
// The stack plus the way items get there: stopping on a stock's button takes items from it,
// one per interval, until the stack is full or the actor walks away.
#include <memory>

#include "arcade/actor_items_loader.h"
#include "arcade/balance_link.h"
#include "arcade/ground_button.h"
#include "arcade/items_stock.h"
#include "arcade/touch_sensor_filter.h"

namespace IdleArcadeFramework {

class ActorStockItemsLoader : public ActorItemsLoader,
                              public IGroundButtonSensitive<ItemsStock>,
                              public ITouchSensorModel,
                              public IBalancePrefix {
 public:
  ActorStockItemsLoader() { BalanceField(Gameplay::Balance::BalanceFieldNames::Capacity, _loadMaxCount); }

  using StockButton = GroundButton<ItemsStock>;

  BalanceFieldPrefix _prefix = BalanceFieldPrefix::none;  ///< balance group of the capacity
  float _delayBetweenItems = 1.0f;                        ///< seconds between two takes from a stock

  BalanceFieldPrefix Prefix() const override { return _prefix; }

  // ITouchSensorModel
  Engine::Component* Host() override { return this; }
  GameFramework::IVelocitySensor* VelocitySensor() const override { return _velocitySensor; }
  float ActivationTimeout() const override { return 0.1f; }
  float RestartTimeout() const override { return 0.3f; }

  void EnterObstacle(StockButton* button) override;
  void ExitObstacle(StockButton* button) override;
  void FilteredEnter(StockButton* button);
  void FilteredExit(StockButton* button);
  void LoadItems(IStockController* stock);
  void DropAllItems() override;

  bool IsLoading() const { return IsRoutineRunning(_loadTask); }
  StockButton* CurrentButton() const { return _groundButton; }
  TouchSensorFilter<StockButton>* SensorFilter() const { return _sensorFilter.get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void StopLoading();
  Engine::Task LoadItemsTask(Engine::ObjectRef<IStockController> stock);

  GameFramework::IVelocitySensor* _velocitySensor = nullptr;
  Engine::RoutineHandle _loadTask;
  std::unique_ptr<TouchSensorFilter<StockButton>> _sensorFilter;
  StockButton* _groundButton = nullptr;
};

}  // namespace IdleArcadeFramework
