/*
 * Resets a pooled item between uses, so that a shrink or flight from one use does not show in the
 * next.
 */
#include "arcade/portable_item.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

namespace IdleArcadeFramework {

void PortableItem::OnEnable() { GetTransform().SetLocalScale(glm::vec3(1.0f)); }

void PortableItem::TakeItemInitialize() {
  if (auto* c = _collider.Get()) c->SetEnabled(true);
  GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void PortableItem::ReturnItemDeactivation() {
  if (auto* c = _collider.Get()) c->SetEnabled(true);
  // Tweens are killed by target, so the transform and the object each need a call.
  Engine::Tweens::Kill(GetTransform());
  Engine::Tweens::Kill(GetGameObject());
}


}  // namespace IdleArcadeFramework
