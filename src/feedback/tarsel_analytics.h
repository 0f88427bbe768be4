#pragma once
// Turns the game's progress events into the publisher's analytics reports: main-menu-loaded
// once when initialised, level-started with the line's key name for every line bought, and
// the tutorial steps' starts and completions.
#include "framework/events.h"

namespace GameFramework {
class Events;
}

class TarselAnalytics {
 public:
  /// Resolves the bus from the global registry.
  TarselAnalytics();
  ~TarselAnalytics();
  TarselAnalytics(const TarselAnalytics&) = delete;
  TarselAnalytics& operator=(const TarselAnalytics&) = delete;

  /// Subscribes to the line purchases and the tutorials, then reports main-menu-loaded.
  void Initialize();

 private:
  void AssembleLineBuy(const GameFramework::EventPtr& e);
  void StartTutorial(const GameFramework::EventPtr& e);
  void EndTutorial(const GameFramework::EventPtr& e);

  GameFramework::Events* _events = nullptr;
  bool _subscribed = false;
};
