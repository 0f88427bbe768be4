/*
 * Connects game events to three haptic patterns through one table that both the constructor and
 * the destructor walk, so the subscriptions made are the ones removed. The handlers ignore the
 * event's content and do nothing without a haptic service.
 */
#include "feedback/game_haptic.h"

#include "framework/game_events.h"
#include "framework/game_systems.h"

using GameFramework::GameEvents;

namespace {
// The number passed is an index into the handlers arrays below: 0 is Success, 1 LightImpact, 2
// MediumImpact. A new event needs one line here; a new pattern needs an entry in both arrays.
template <class Fn> void ForEachSubscription(Fn&& fn) {
  fn.template operator()<GameEvents::ButtonBuyOpen>(0);
  fn.template operator()<GameEvents::AssembleLineBuy>(0);
  fn.template operator()<GameEvents::StageProgressDone>(0);
  fn.template operator()<GameEvents::ProductBuild>(1);
  fn.template operator()<GameEvents::CollectMoney>(2);
  fn.template operator()<GameEvents::UnloadItem>(1);
}
}  // namespace

GameHaptic::GameHaptic(Engine::IHapticService* hapticService) : _hapticService(hapticService) {
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
  if (!_events) return;
  ForEachSubscription([this]<class T>(int pattern) {
    void (GameHaptic::*handlers[])(const GameFramework::EventPtr&) = {&GameHaptic::Success, &GameHaptic::LightImpact,
                                                                       &GameHaptic::MediumImpact};
    _events->Subscribe<T>(this, handlers[pattern]);
  });
}

GameHaptic::~GameHaptic() {
  if (!_events) return;
  ForEachSubscription([this]<class T>(int pattern) {
    // Same order as in the constructor, or Unsubscribe would be given a different handler from the
    // one subscribed.
    void (GameHaptic::*handlers[])(const GameFramework::EventPtr&) = {&GameHaptic::Success, &GameHaptic::LightImpact,
                                                                       &GameHaptic::MediumImpact};
    _events->Unsubscribe<T>(this, handlers[pattern]);
  });
}

void GameHaptic::Success(const GameFramework::EventPtr&) {
  if (_hapticService) _hapticService->Success();
}
void GameHaptic::LightImpact(const GameFramework::EventPtr&) {
  if (_hapticService) _hapticService->LightImpact();
}
void GameHaptic::MediumImpact(const GameFramework::EventPtr&) {
  if (_hapticService) _hapticService->MediumImpact();
}
