#pragma once
#include "framework/money_source.h"
// Takes a money pile: every note flies to the player and is credited when it arrives.
#include <cstdint>
#include <vector>

#include "arcade/collectable_item.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace GameFramework {
class Events;
}

namespace IdleArcadeFramework {

/// Actors that take the shop's money pile when they step onto it.
class IMoneySensorSensitive {
 public:
  virtual ~IMoneySensorSensitive() = default;
  virtual void TouchMoneyZone(const std::vector<CollectableItem*>& money) = 0;
};

}  // namespace IdleArcadeFramework

namespace IdleArcadeFramework::Player {

class PlayerMoneyCollector : public Engine::Component,
                             public ICollectableItemSensitive,
                             public IMoneySensorSensitive,
                             public GameFramework::IMoneySource {
 public:
  Engine::Signal<std::int32_t> OnGetMoney;  ///< the amount credited, once per note on arrival
  Engine::Signal<std::int32_t>& MoneyCollected() override { return OnGetMoney; }

  float _flyUpFactor = 0.6f;                ///< arc factor of a note's flight
  float _flyUpDuration = 0.35f;             ///< seconds of a note's flight
  Engine::GameObject* _takePoint = nullptr;  ///< where notes fly to; own object when unset
  int _notesRoom = 64;                      ///< notes of one touch taken without allocating [Limit: >= 0]

  void TouchMoneyZone(const std::vector<CollectableItem*>& money) override;
  void TouchCollectableItem(CollectableItem*) override {}  // single notes are not taken

  void SetEvents(GameFramework::Events* events) { _events = events; }

 protected:
  void Start() override;

 private:
  GameFramework::Events* _events = nullptr;
  std::vector<Engine::ObjectRef<CollectableItem>> _notes;  ///< the touch's notes, kept for the next touch
  bool _touching = false;
};

}  // namespace IdleArcadeFramework::Player
