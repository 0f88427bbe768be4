#pragma once
// Stand-in for the publisher's services (analytics, consent): this build ships without
// them, so the stand-in reports itself ready at once and keeps the analytics reports in
// memory, where tests and the developer panel can read them.
#include <string>
#include <vector>

#include "platform/core/signal.h"

namespace Engine {

class PublisherServices {
 public:
  static PublisherServices& Instance();

  bool IsInitialized() const { return _initialized; }
  /// Raised once when the services become ready (never again after that).
  Signal<> OnInitialized;

  void ReportMainMenuLoaded() { _reports.push_back("main_menu_loaded"); }
  void ReportLevelStarted(const std::string& levelId) { _reports.push_back("level_started:" + levelId); }
  void ReportTutorialStepStarted(int step) { _reports.push_back("tutorial_step_started:" + std::to_string(step)); }
  void ReportTutorialStepCompleted() { _reports.push_back("tutorial_step_completed"); }
  const std::vector<std::string>& Reports() const { return _reports; }

  /// For tests of a start-up that has to wait: forget readiness, then become ready later.
  void SetInitializedForTests(bool initialized);
  void ClearReports() { _reports.clear(); }

 private:
  bool _initialized = true;
  std::vector<std::string> _reports;
};

}  // namespace Engine
