#pragma once
// One row of the upgrade dialog: the field's icon, label, current value, the step an upgrade
// adds, its price on the coins button, and the advertisement button (never clickable here).
// A button that cannot act looks it (grey) and lets its taps through to the row, so a tap on a
// row that cannot be bought reaches the row, which shakes.
#include "balance/upgrade_models.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/tween/tween.h"
#include "platform/ui/widget.h"

namespace Engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace Gameplay::Balance {

class UpgradeButtonView : public Engine::Component, public Engine::IPointerHandler {
 public:
  Engine::Signal<> OnUpdateViewRequest;  ///< on start and on every enable
  Engine::Signal<> OnUpgradeByCoins;
  Engine::Signal<> OnUpgradeByAds;
  Engine::Signal<> OnClose;              ///< on every disable
  Engine::Signal<> OnRowTap;             ///< a tap on the row that no active button took
  Engine::Image* _fieldIcon = nullptr;
  Engine::Text* _fieldName = nullptr;
  Engine::Text* _fieldCurrentValue = nullptr;
  Engine::Text* _fieldAddValue = nullptr;
  Engine::Text* _upgradePrice = nullptr;
  Engine::Button* _upgradeByCoinsButton = nullptr;
  Engine::Button* _upgradeByAdsButton = nullptr;
  float _shakeDegrees = 4.0f;    ///< how far a refused row turns each way
  float _shakeDuration = 0.35f;  ///< seconds

  /// Hooks the two buttons' clicks (the builder calls it once the fields are set).
  void Connect();
  void UpdateView(const UpgradeButtonViewModel& viewModel);
  /// A short wobble that says "not this one"; restarts when one is running.
  void Shake();
  bool IsShaking() const { return _shake.IsActive(); }

  /// Colours of a button that can act and of one that cannot.
  static glm::vec4 CoinsColor(bool active);
  static glm::vec4 AdsColor(bool active);

  /// Shows a button's state: its colour and label, and whether it takes taps at all (one that
  /// does not passes them to the row).
  static void SetButtonActive(Engine::Button* button, bool active, glm::vec4 color);

  void OnPointerClick(const Engine::PointerEvent& e) override;

 protected:
  void Start() override { OnUpdateViewRequest.Invoke(); }
  void OnEnable() override { OnUpdateViewRequest.Invoke(); }
  void OnDisable() override;

 private:
  Engine::Tween _shake;
};

/// Row size and look; reference units.
struct UpgradeButtonViewDef {
  float height = 150.0f;  ///< row height: the panel height rule counts 150 per row
  float width = 860.0f;   ///< row width when no layout drives it
};
/// A row template: builds a row under `parent` (the panel's content).
UpgradeButtonView* BuildUpgradeButtonView(Engine::Transform* parent, const UpgradeButtonViewDef& def = {});

}  // namespace Gameplay::Balance
