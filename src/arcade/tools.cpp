/*
 * Puts a trigger filter between raw touches and the stock button. Touches enter the filter, and
 * only its filtered signals reach the base button and scale the marker. Awake must run before the
 * first touch, as it creates the filter.
 */
#include "arcade/tools.h"

#include "arcade/items_spawner.h"

namespace IdleArcadeFramework {

void Tools::Awake() {
  GroundButton<ItemsStock>::Awake();
  _triggerFilter = std::make_unique<TriggerFilter<Sensitive>>();
  _triggerFilter->Initialize(this, _filterTimeout);
  _triggerFilter->FilteredEnter.Add([this](Sensitive* a) { FilteredEnter(a); }, this);
  _triggerFilter->FilteredExit.Add([this](Sensitive* a) { FilteredExit(a); }, this);
  if (_itemsSpawner) _itemsSpawner->Initialize();
}

void Tools::ObstacleTouch(Sensitive* actor) { _triggerFilter->Enter(actor); }
void Tools::ObstacleExit(Sensitive* actor) { _triggerFilter->Exit(actor); }

void Tools::FilteredEnter(Sensitive* actor) {
  // The qualified call is needed: a plain ObstacleTouch would land in the override above and feed
  // the filter again.
  GroundButton<ItemsStock>::ObstacleTouch(actor);
  if (_sensor) _sensor->SetLocalScale(_sensor->LocalScale() * 1.2f);
}

void Tools::FilteredExit(Sensitive* actor) {
  GroundButton<ItemsStock>::ObstacleExit(actor);
  if (_sensor) _sensor->SetLocalScale(glm::vec3(1.0f));
}

}  // namespace IdleArcadeFramework
