#pragma once
// Throws a dropped stack away: each item flies up and sideways, spins, shrinks to nothing and
// goes back to its pool.
#include <functional>
#include <vector>

#include "arcade/actor_items_loader.h"
#include "platform/core/component.h"

namespace IdleArcadeFramework {

class ActorItemsEjector : public Engine::Component, public IItemsEjector {
 public:
  float _randomHightMin = 1.0f;              ///< world units, upward part of the throw
  float _randomHightMax = 3.0f;
  float _randomCirlePositionRadius = 10.0f;  ///< world units, sideways part of the throw
  float _randomCirleRotationRadius = 90.0f;  ///< radians per second, spin
  float _pushPower = 1.0f;                   ///< world units per second along the throw
  float _delayTimeout = 1.0f;                ///< seconds the thrown items stay before they vanish
  static constexpr float _mass = 1.0f;
  static constexpr float _maxAngularVelocity = 6.0f;  ///< radians per second

  ~ActorItemsEjector() override { StopAllRoutines(); }  // the routines give their lists back here

  void Eject(const std::vector<PortableItem*>& items, std::function<void()> onComplete) override;
  int Ejecting() const { return _ejecting; }

 protected:
  void Awake() override;

 private:
  static constexpr int kThrowsRoom = 4;   ///< throws under way at once without allocating
  static constexpr int kItemsRoom = 32;   ///< items of one throw without allocating
  using ItemList = std::vector<Engine::ObjectRef<PortableItem>>;
  Engine::Task EjectRoutine(ItemList items, std::function<void()> onComplete);
  int _ejecting = 0;
  std::vector<ItemList> _spareLists;  ///< lists of finished throws, kept so the next drop allocates nothing
};

}  // namespace IdleArcadeFramework
