/*
 * Passes the services' readiness on to the boot sequence, straight from Start or later through a
 * subscription that OnDisable removes.
 */
#include "feedback/publisher_startup.h"

#include "framework/sdk_initialize_receiver.h"
#include "platform/core/game_object.h"
#include "platform/device/publisher_services.h"

void PublisherStartup::Start() {
  // A receiver given to the constructor takes precedence.
  if (!_gameSystems) _gameSystems = GetComponent<GameFramework::ISDKInitializeReceiver>();
  auto& services = Engine::PublisherServices::Instance();
  if (services.IsInitialized()) {
    OnInitialized();
    return;
  }
  _subscription = services.OnInitialized.Add([this] { OnInitialized(); }, this);
}

void PublisherStartup::OnInitialized() {
  if (_gameSystems) _gameSystems->SetSDKInitialized(true);
}

void PublisherStartup::OnDisable() {
  if (_subscription) Engine::PublisherServices::Instance().OnInitialized.Remove(_subscription);
  // Zero means no subscription, so a repeated OnDisable removes nothing.
  _subscription = 0;
}
