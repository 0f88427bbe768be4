#pragma once
// The tool stock's ground button: a debounced stock button that starts its spawner itself.
#include <memory>

#include "arcade/ground_button.h"
#include "arcade/items_stock.h"
#include "arcade/trigger_filter.h"

namespace IdleArcadeFramework {

class ItemsSpawner;

class Tools : public GroundButton<ItemsStock> {
 public:
  Engine::Transform* _sensor = nullptr;    ///< marker that grows while an actor is on the button, optional
  float _filterTimeout = 0.1f;             ///< seconds off the button before the leave counts
  ItemsSpawner* _itemsSpawner = nullptr;   ///< the tool stock's spawner

  void ObstacleTouch(Sensitive* actor) override;
  void ObstacleExit(Sensitive* actor) override;
  void FilteredEnter(Sensitive* actor);
  void FilteredExit(Sensitive* actor);
  TriggerFilter<Sensitive>* Filter() const { return _triggerFilter.get(); }

 protected:
  void Awake() override;

 private:
  std::unique_ptr<TriggerFilter<Sensitive>> _triggerFilter;
};

}  // namespace IdleArcadeFramework
