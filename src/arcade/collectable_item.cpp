/*
 * Reports a touch to the toucher's ICollectableItemSensitive component, which decides what happens
 * to the item. Objects without that component, and the item itself, are ignored.
 */
#include "arcade/collectable_item.h"

#include "arcade/engine_links.h"
#include "platform/core/game_object.h"

namespace IdleArcadeFramework {

// Reset at each enable, so a scale left from an earlier use does not carry over.
void CollectableItem::OnEnable() { GetTransform().SetLocalScale(glm::vec3(1.0f)); }

void CollectableItem::TakeItemInitialize() {
  if (auto* c = _collider.Get()) c->SetEnabled(true);
}

void CollectableItem::ReturnItemDeactivation() {
  if (auto* c = _collider.Get()) c->SetEnabled(true);
}


void CollectableItem::OnTriggerEnter(Engine::Collider* other) { TouchedBy(EngineLinks::VolumeObject(other)); }

void CollectableItem::TouchedBy(Engine::GameObject* other) {
  if (!other || other == GetGameObject()) return;
  if (auto* sensitive = other->GetComponent<ICollectableItemSensitive>()) sensitive->TouchCollectableItem(this);
}

}  // namespace IdleArcadeFramework
