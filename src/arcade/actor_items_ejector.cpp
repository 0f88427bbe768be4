#include "arcade/actor_items_ejector.h"

#include "arcade/engine_links.h"
#include "arcade/move_parabola.h"
#include "platform/core/game_object.h"
#include "platform/device/random.h"
#include "platform/tween/tween.h"

namespace IdleArcadeFramework {

namespace {
/// Sends whatever is still out back to its pool, also when the routine is stopped early, so a
/// disabled actor never leaves shrunken items lying about.
struct ReturnGuard {
  std::vector<Engine::ObjectRef<PortableItem>>& items;
  int& ejecting;
  std::vector<std::vector<Engine::ObjectRef<PortableItem>>>& spare;
  ~ReturnGuard() {
    --ejecting;
    for (auto& ref : items)
      if (PortableItem* item = ref.Get()) {
        EngineLinks::RemoveBody(item->GetGameObject());
        item->ReturnToPool();
      }
    items.clear();
    spare.push_back(std::move(items));
  }
};
}  // namespace

void ActorItemsEjector::Awake() {
  // A drop in play then finds its list ready.
  _spareLists.reserve(kThrowsRoom);
  _spareLists.resize(kThrowsRoom);
  for (ItemList& list : _spareLists) list.reserve(kItemsRoom);
  EngineLinks::ReserveThrownBodies(kThrowsRoom * kItemsRoom);  // each throw flies with bodies of its own
}

void ActorItemsEjector::Eject(const std::vector<PortableItem*>& items, std::function<void()> onComplete) {
  ItemList copy;
  if (!_spareLists.empty()) {
    copy = std::move(_spareLists.back());
    _spareLists.pop_back();
  }
  copy.reserve(items.size());
  for (auto* i : items)
    if (i) copy.emplace_back(i);
  if (!IsActiveAndEnabled()) {
    for (auto& ref : copy)
      if (ref) ref->ReturnToPool();
    copy.clear();
    _spareLists.push_back(std::move(copy));
    if (onComplete) onComplete();
    return;
  }
  StartRoutine(EjectRoutine(std::move(copy), std::move(onComplete)));
}

Engine::Task ActorItemsEjector::EjectRoutine(ItemList items, std::function<void()> onComplete) {
  ++_ejecting;
  {
    ReturnGuard guard{items, _ejecting, _spareLists};
    Engine::Random& random = Engine::Random::Global();
    for (auto& ref : items) {
      PortableItem* item = ref.Get();
      if (!item) continue;
      Engine::GameObject* go = item->GetGameObject();
      go->GetTransform().SetParent(nullptr, true);
      // Its own flight onto the stack must not pull it back.
      if (auto* mover = go->GetComponent<MoveParabola>()) mover->StopAllRoutines();
      const float h = random.Range(_randomHightMin, _randomHightMax);
      const glm::vec2 c = random.InsideUnitCircle();
      const glm::vec3 from = go->GetTransform().Position();
      const glm::vec3 aim = from + glm::vec3(0, h, 0) +
                            glm::vec3(c.x * _randomCirlePositionRadius, c.y * _randomCirlePositionRadius, 0);
      glm::vec3 d = aim - from;
      d = glm::length(d) > 0.00001f ? glm::normalize(d) : glm::vec3(0);
      const glm::vec2 c2 = random.InsideUnitCircle();
      EngineLinks::ThrowBody(go, _mass, _maxAngularVelocity, d * _pushPower,
                             glm::vec3(c2.x * _randomCirleRotationRadius, c2.y * _randomCirleRotationRadius, 0));
      Engine::Tweens::Scale(go->GetTransform(), glm::vec3(0), 0.5f)
          .SetEase(Engine::Ease::InBack)
          .SetDelay(0.1f + random.Range(0.05f, 0.1f));
    }
    co_await Engine::WaitSeconds(_delayTimeout);
  }  // the guard returns every item here
  if (onComplete) onComplete();
}

}  // namespace IdleArcadeFramework
