/*
 * Forwards progress events from the game's bus to the publisher's reports. The constructor just
 * looks up the bus; events are heard once Initialize has subscribed, and the destructor undoes
 * that if it happened. Without a bus the main-menu report is still sent.
 */
#include "feedback/tarsel_analytics.h"

#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "platform/device/publisher_services.h"

using GameFramework::GameEvents;

TarselAnalytics::TarselAnalytics() {
  if (auto* services = GameFramework::GameSystems::Services()) _events = services->Resolve<GameFramework::Events>();
}

TarselAnalytics::~TarselAnalytics() {
  if (!_events || !_subscribed) return;
  _events->Unsubscribe<GameEvents::AssembleLineBuy>(this, &TarselAnalytics::AssembleLineBuy);
  _events->Unsubscribe<GameEvents::StartTutorial>(this, &TarselAnalytics::StartTutorial);
  _events->Unsubscribe<GameEvents::EndTutorial>(this, &TarselAnalytics::EndTutorial);
}

void TarselAnalytics::Initialize() {
  // The flag keeps a repeated call from subscribing again; the report below stands outside this
  // check.
  if (_events && !_subscribed) {
    _subscribed = true;
    _events->Subscribe<GameEvents::AssembleLineBuy>(this, &TarselAnalytics::AssembleLineBuy);
    _events->Subscribe<GameEvents::StartTutorial>(this, &TarselAnalytics::StartTutorial);
    _events->Subscribe<GameEvents::EndTutorial>(this, &TarselAnalytics::EndTutorial);
  }
  Engine::PublisherServices::Instance().ReportMainMenuLoaded();
}

void TarselAnalytics::AssembleLineBuy(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::AssembleLineBuy>(e);
  // Without a record the level start is still reported, with an empty name.
  Engine::PublisherServices::Instance().ReportLevelStarted(record ? record->KeyName : std::string());
}

void TarselAnalytics::StartTutorial(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::StartTutorial>(e);
  // A missing record is reported as step 0.
  Engine::PublisherServices::Instance().ReportTutorialStepStarted(record ? record->TutorialNumber : 0);
}

// The completion report takes no step number, so the event is not read.
void TarselAnalytics::EndTutorial(const GameFramework::EventPtr&) {
  Engine::PublisherServices::Instance().ReportTutorialStepCompleted();
}
