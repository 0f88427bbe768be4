#pragma once
// Boot-scene component that tells the boot sequence when the publisher's services are ready:
// at once when they already are, else on their ready notification.
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace GameFramework {
class ISDKInitializeReceiver;
}

class PublisherStartup : public Engine::Component {
 public:
  /// `gameSystems` null: the boot sequence on the same object is used.
  explicit PublisherStartup(GameFramework::ISDKInitializeReceiver* gameSystems = nullptr) : _gameSystems(gameSystems) {}
  void OnInitialized();

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  GameFramework::ISDKInitializeReceiver* _gameSystems;
  Engine::SubscriptionId _subscription = 0;
};
