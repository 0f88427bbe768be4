#pragma once
// One row of the upgrade dialog: the field's icon, label, current value, the step an upgrade
// adds, its price on the coins button, and the advertisement button (never clickable here).
#include "balance/upgrade_models.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace Engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace Gameplay::Balance {

class UpgradeButtonView : public Engine::Component {
 public:
  Engine::Signal<> OnUpdateViewRequest;  ///< on start and on every enable
  Engine::Signal<> OnUpgradeByCoins;
  Engine::Signal<> OnUpgradeByAds;
  Engine::Signal<> OnClose;              ///< on every disable
  Engine::Image* _fieldIcon = nullptr;
  Engine::Text* _fieldName = nullptr;
  Engine::Text* _fieldCurrentValue = nullptr;
  Engine::Text* _fieldAddValue = nullptr;
  Engine::Text* _upgradePrice = nullptr;
  Engine::Button* _upgradeByCoinsButton = nullptr;
  Engine::Button* _upgradeByAdsButton = nullptr;

  /// Hooks the two buttons' clicks (the builder calls it once the fields are set).
  void Connect();
  void UpdateView(const UpgradeButtonViewModel& viewModel);

 protected:
  void Start() override { OnUpdateViewRequest.Invoke(); }
  void OnEnable() override { OnUpdateViewRequest.Invoke(); }
  void OnDisable() override { OnClose.Invoke(); }
};

/// Row size and look; reference units.
struct UpgradeButtonViewDef {
  float height = 150.0f;  ///< row height: the panel height rule counts 150 per row
  float width = 860.0f;   ///< row width when no layout drives it
};
/// A row template: builds a row under `parent` (the panel's content).
UpgradeButtonView* BuildUpgradeButtonView(Engine::Transform* parent, const UpgradeButtonViewDef& def = {});

}  // namespace Gameplay::Balance
