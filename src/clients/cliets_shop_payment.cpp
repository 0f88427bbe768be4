/*
 * Fills the money pile from a pool, either by a jump from a client or directly in place. Both ways
 * look for a free place before taking an item, so a full pile costs the pool nothing, and link
 * item and place to each other.
 */
#include "clients/cliets_shop_payment.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

using IdleArcadeFramework::CollectableItem;

void ClietsShopPayment::Awake() {
  _gridItems = GetComponent<IdleArcadeFramework::GridPlacementCollectableItems>();
  if (_gridItems) _gridItems->Initialize();
  _pool.Initialize();
}

CollectableItem* ClietsShopPayment::PutMoney(Engine::GameObject* fromPoint) {
  // A full pile takes nothing: an item left lying beside it could never be picked up.
  auto* place = _gridItems ? _gridItems->GetFreePlace() : nullptr;
  if (!place || !fromPoint) return nullptr;
  CollectableItem* item = _pool.TakeObject([](CollectableItem* c) { c->GetTransform().SetParent(nullptr, true); });
  if (!item) return nullptr;
  Engine::Transform& t = item->GetTransform();
  t.SetPositionAndRotation(fromPoint->GetTransform().Position(), glm::quat(1, 0, 0, 0));
  // The place is taken at take-off, not on landing, so a zone reading this grid already finds the
  // note while it is still in the air.
  place->SetItem(item);
  item->Placement = place;
  Engine::Tweens::Jump(t, place->Position(), _moneyFlyUpFactor, 1, _moneyFlyUpDuration)
      .SetTarget(item->GetGameObject())
      .OnComplete([pile = Engine::ObjectRef<ClietsShopPayment>(this)] {
        if (ClietsShopPayment* p = pile.Get()) p->OnMoneyLanded.Invoke();
      });
  // The landing signal comes from the jump's end; this starts the item's own effect alongside the
  // flight.
  item->StartCollect();
  return item;
}

bool ClietsShopPayment::PlaceMoney() {
  auto* place = _gridItems ? _gridItems->GetFreePlace() : nullptr;
  if (!place) return false;
  CollectableItem* item = _pool.TakeObject([](CollectableItem* c) { c->GetTransform().SetParent(nullptr, true); });
  if (!item) return false;
  item->GetTransform().SetPositionAndRotation(place->Position(), glm::quat(1, 0, 0, 0));
  place->SetItem(item);
  item->Placement = place;
  return true;
}
