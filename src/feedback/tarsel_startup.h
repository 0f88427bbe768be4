#pragma once
// Boot-scene component of the publisher bridge: starts the analytics, then tells the boot
// sequence when the publisher's services are ready, at once when they already are, else on
// their ready notification.
#include <memory>

#include "feedback/tarsel_analytics.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace GameFramework {
class ISDKInitializeReceiver;
}

class TarselStartup : public Engine::Component {
 public:
  /// `gameSystems` null: the boot sequence on the same object is used.
  explicit TarselStartup(GameFramework::ISDKInitializeReceiver* gameSystems = nullptr) : _gameSystems(gameSystems) {}
  ~TarselStartup() override;
  void OnInitialized();
  TarselAnalytics* Analytics() const { return _tarselAnalytics.get(); }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  GameFramework::ISDKInitializeReceiver* _gameSystems;
  std::unique_ptr<TarselAnalytics> _tarselAnalytics;
  Engine::SubscriptionId _subscription = 0;
};
