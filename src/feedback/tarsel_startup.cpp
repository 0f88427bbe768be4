/*
 * Creates the analytics object before looking at the publisher's services, then raises the boot
 * sequence's SDK flag either straight from Start or later through a subscription. OnDisable
 * withdraws that subscription.
 */
#include "feedback/tarsel_startup.h"

#include "framework/sdk_initialize_receiver.h"
#include "platform/core/game_object.h"
#include "platform/device/publisher_services.h"

TarselStartup::~TarselStartup() = default;

void TarselStartup::Start() {
  if (!_gameSystems) _gameSystems = GetComponent<GameFramework::ISDKInitializeReceiver>();
  // Once per boot object: the boot scene is built once per process.
  if (!_tarselAnalytics) {
    _tarselAnalytics = std::make_unique<TarselAnalytics>();
    _tarselAnalytics->Initialize();
  }
  auto& services = Engine::PublisherServices::Instance();
  if (services.IsInitialized()) {
    OnInitialized();
    return;
  }
  // The lambda captures this object, so the id is kept for OnDisable to remove it.
  _subscription = services.OnInitialized.Add([this] { OnInitialized(); }, this);
}

void TarselStartup::OnInitialized() {
  if (_gameSystems) _gameSystems->SetSDKInitialized(true);
}

void TarselStartup::OnDisable() {
  if (_subscription) Engine::PublisherServices::Instance().OnInitialized.Remove(_subscription);
  // Zero stands for no subscription, so a second disable removes nothing.
  _subscription = 0;
}
