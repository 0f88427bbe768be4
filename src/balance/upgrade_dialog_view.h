#pragma once
// The upgrade dialog: two overlapping tabs (the worker's upgrades and the line's), each a card
// with a header toggle and a panel of rows; the tab in front is the one shown. A close button
// hides the dialog.
#include <vector>

#include "balance/upgrade_button_view.h"
#include "balance/upgrade_models.h"
#include "framework/ui_dialog.h"
#include "platform/core/component.h"
#include "platform/core/signal.h"

namespace Engine {
class Button;
class Image;
class Text;
class Toggle;
class Transform;
class VerticalLayout;
class Widget;
}  // namespace Engine

namespace Gameplay::Balance {

/// One tab's content: its rows, stacked by a vertical layout.
class UpgradePanelView : public Engine::Component {
 public:
  static constexpr float RowHeight = 150.0f;   ///< layout units per row
  static constexpr float ExtraHeight = 190.0f; ///< header and margins of a tab

  std::vector<UpgradeButtonView*> _upgradeButtons;
  Engine::VerticalLayout* _layoutGroup = nullptr;
  std::vector<Engine::Widget*> _parentTabs;  ///< sized to the content when enabled
  std::vector<UpgradeButtonView*>& UpgradeButtons() { return _upgradeButtons; }
  /// Where rows are created (the layout's object).
  Engine::Transform* Content();
  /// Sizes every parent tab to its width and 150 × rows + 190.
  void FitTabs();

 protected:
  void OnEnable() override { FitTabs(); }
};

class UpgradeDialogView : public GameFramework::UIDialog<UpgradeDialogModel> {
 public:
  Engine::Signal<> OnPlayerSelect;
  Engine::Signal<> OnAssembleSelect;
  UpgradePanelView* _playerUpgradePanelView = nullptr;
  UpgradePanelView* _assembleUpgradePanelView = nullptr;
  Engine::Toggle* _playerSelect = nullptr;
  Engine::Toggle* _assembleSelect = nullptr;
  Engine::Button* _closeDialogButton = nullptr;
  Engine::Text* _playerButtonMessage = nullptr;
  Engine::Text* _assemblyButtonMessage = nullptr;
  Engine::Transform* _playerTab = nullptr;
  Engine::Transform* _assemblyTab = nullptr;
  Engine::Image* _playerIcon = nullptr;
  Engine::Image* _productIcon = nullptr;

  UpgradePanelView* PlayerUpgradePanelView() const { return _playerUpgradePanelView; }
  UpgradePanelView* AssembleUpgradePanelView() const { return _assembleUpgradePanelView; }
  Engine::Text* PlayerButtonMessage() const { return _playerButtonMessage; }
  Engine::Text* AssemblyButtonMessage() const { return _assemblyButtonMessage; }

  /// Hooks the player toggle and the close button (the builder calls it once the fields are set).
  void Connect();
  /// On: the player tab comes to the front; off: the line's tab does.
  void PlayerToggle(bool isOn);
  void Show(const UpgradeDialogModel& model) override;
  /// The tab in front, drawn over the other.
  bool PlayerTabInFront() const;
  /// Draws the sheet of the card in front only (the one behind keeps its header).
  void ShowFrontCard();
};

/// Builder settings of the dialog; reference units and fractions of the screen.
struct UpgradeDialogViewDef {
  glm::vec2 cardMin{0.04f, 0.14f};  ///< the dialog area's anchors
  glm::vec2 cardMax{0.96f, 0.86f};
  float tabWidth = 940.0f;          ///< the tabs' width; their height follows the rows
  float startScale = 0.7f;
  float showDuration = 0.3f;        ///< seconds
};
/// Built inactive under `parent` (the HUD canvas).
UpgradeDialogView* BuildUpgradeDialogView(Engine::Transform* parent, const UpgradeDialogViewDef& def = {});

}  // namespace Gameplay::Balance
