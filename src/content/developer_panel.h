#pragma once
// Opens the developer panel over the level's HUD: the F1 key toggles it (a keyboard is a
// developer's), --cheats opens it at every level start. Without either it is never built.
#include "platform/core/component.h"

namespace GameUI {
class ChitPanelPresenter;
}

namespace Content {

/// --cheats: the panel opens when the level starts.
void SetDeveloperPanelAtStart(bool open);

class DeveloperPanelKey : public Engine::Component {
 public:
  /// Shows the panel, building it the first time; hides it when shown.
  void Toggle();
  GameUI::ChitPanelPresenter* Panel() const { return _panel; }

 protected:
  void Start() override;
  void Update() override;

 private:
  GameUI::ChitPanelPresenter* _panel = nullptr;
  bool _keyWasDown = false;
};

}  // namespace Content
