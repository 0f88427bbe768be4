/*
 * Feeds the carried stack from a stock: button contacts pass through a touch filter, whose enter
 * event starts a routine that takes one item per interval and whose exit event stops it.
 * _groundButton remembers the button last entered, and _loadTask keeps loading to one routine at a
 * time.
 */
#include "arcade/actor_stock_items_loader.h"

#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

void ActorStockItemsLoader::Awake() {
  ActorItemsLoader::Awake();
  _velocitySensor = GetComponent<GameFramework::IVelocitySensor>();
  _sensorFilter = std::make_unique<TouchSensorFilter<StockButton>>(this);
  _sensorFilter->OnEnter.Add([this](StockButton* b) { FilteredEnter(b); }, this);
  _sensorFilter->OnExit.Add([this](StockButton* b) { FilteredExit(b); }, this);
}

void ActorStockItemsLoader::OnDestroy() { ActorItemsLoader::OnDestroy(); }

void ActorStockItemsLoader::EnterObstacle(StockButton* button) {
  if (!button) return;
  if (button == _groundButton) {
    _sensorFilter->Enter(button);
    return;
  }
  _groundButton = button;
  _sensorFilter->EnterForce(button);
}

void ActorStockItemsLoader::ExitObstacle(StockButton* button) {
  // A late exit from a replaced button is ignored: after entering A and then B, the exit of A
  // leaves B current.
  if (!button || button != _groundButton) return;
  _groundButton = nullptr;
  _sensorFilter->Exit(button);
}

void ActorStockItemsLoader::FilteredEnter(StockButton* button) {
  if (!button || !button->Controller()) return;
  if (CanLoad(button->Controller()->ItemsType())) LoadItems(button->Controller());
}

void ActorStockItemsLoader::FilteredExit(StockButton*) { StopLoading(); }

void ActorStockItemsLoader::StopLoading() {
  if (_loadTask) StopRoutine(_loadTask);
  _loadTask = {};
}

void ActorStockItemsLoader::LoadItems(IStockController* stock) {
  if (!stock || IsRoutineRunning(_loadTask)) return;
  _loadTask = {};
  Engine::RoutineHandle h = StartRoutine(LoadItemsTask(stock));
  if (IsRoutineRunning(h)) _loadTask = h;
}

Engine::Task ActorStockItemsLoader::LoadItemsTask(Engine::ObjectRef<IStockController> stock) {
  while (true) {
    if (!stock || !CanLoad(stock->ItemsType())) {
      _loadTask = {};
      co_return;
    }
    // A stock with nothing to give costs one interval and is asked again; only a lost stock or a
    // refusal by CanLoad ends the routine from inside.
    if (PortableItem* item = stock->GetItem()) LoadItem(item);
    co_await Engine::WaitSeconds(_delayBetweenItems);
  }
}

void ActorStockItemsLoader::DropAllItems() {
  // Loading stops first, otherwise the routine could refill the stack after the drop.
  StopLoading();
  ActorItemsLoader::DropAllItems();
}

}  // namespace IdleArcadeFramework
