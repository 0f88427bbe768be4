/*
 * Resets a product's look whenever it is enabled, and gives the concrete looks their shared ways
 * to show parts and change paint. PrepareToUse sets a lock that makes the next OnEnable skip the
 * reset once.
 */
#include "factory/product_look.h"

#include "platform/core/game_object.h"
#include "platform/render/render_tweens.h"

void ProductLook::OnEnable() {
  if (_lockResetOnEnable) {
    _lockResetOnEnable = false;
    return;
  }
  GetTransform().SetLocalScale(glm::vec3(1.0f));
  SetColor(_startColor, 0.0f);
  HideParts();
}

void ProductLook::PrepareToUse() {
  Engine::GameObject* go = GetGameObject();
  // Locked only while inactive: an object already active gets no OnEnable here, and the leftover
  // lock would skip a later reset from the pool.
  if (!go->ActiveInHierarchy()) _lockResetOnEnable = true;
  go->SetActive(true);
}

void ProductLook::SetShown(std::span<Engine::GameObject* const> parts, bool shown) {
  for (Engine::GameObject* part : parts)
    if (part) part->SetActive(shown);
}

void ProductLook::MountParts(std::span<Engine::GameObject* const> parts, PartMountedCallback onComplete) {
  SetShown(parts, true);
  StartRoutine(ReportMounted(std::move(onComplete)));
}

Engine::Task ProductLook::ReportMounted(PartMountedCallback onComplete) {
  co_await Engine::WaitMilliseconds(static_cast<int>(_buildPartDuration * 1000.0f));
  if (onComplete) onComplete();
}

void ProductLook::Paint(Engine::MeshRenderer* renderer, int material, glm::vec4 color, float duration) {
  if (!renderer) return;
  // A tween still running would keep writing its own colour over the new one.
  Engine::Tweens::Kill(renderer);
  if (duration <= 0.0f) renderer->SetColor(color, material);
  else Engine::Tweens::Color(*renderer, color, duration, material);
}

void ProductLook::ShowFinished(glm::vec4 color) {
  SetColor(color, 0.0f);
  // The part reports go nowhere: no machine waits for them.
  if (auto* wheels = dynamic_cast<ICanSetWheels*>(this)) wheels->SetWheels({});
  if (auto* glass = dynamic_cast<ICanSetGlass*>(this)) glass->SetGlass({});
  // A look without doors, such as the motorcycle, gives null here and is skipped.
  if (auto* doors = dynamic_cast<ICanSetDoors*>(this)) doors->SetDoors({});
}
