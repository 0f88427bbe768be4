#pragma once
// The presenters of the upgrade dialog: one per opening, with one panel presenter per tab that
// fills its panel with fresh rows (the rows of the previous opening are destroyed first).
#include <functional>
#include <memory>
#include <vector>

#include "balance/upgrade_button_presenter.h"
#include "balance/upgrade_dialog_view.h"
#include "balance/upgrade_models.h"

namespace Gameplay::Balance {

/// What the panel presenters work with. By default the balance service and the player record
/// (as IGameCoins) come from the global registry and rows from BuildUpgradeButtonView.
struct UpgradePanelServices {
  BalanceService* balanceService = nullptr;
  GameFramework::IGameCoins* gameCoins = nullptr;
  std::function<UpgradeButtonView*(Engine::Transform* parent)> upgradeButtonTemplate;
  /// The registry's services and the default row for whatever is unset.
  static UpgradePanelServices Resolve(UpgradePanelServices given);
  static UpgradePanelServices Resolve();
};

class UpgradeDialogPanelPresenter {
 public:
  /// Clears the panel and fills it with one row per listed field, in list order.
  UpgradeDialogPanelPresenter(UpgradePanelView* view, const UpgradeListModel* list,
                              const UpgradePanelServices& services = UpgradePanelServices::Resolve());
  UpgradeDialogPanelPresenter(const UpgradeDialogPanelPresenter&) = delete;
  UpgradeDialogPanelPresenter& operator=(const UpgradeDialogPanelPresenter&) = delete;

  /// A row bought a step: every row of this panel redraws (affordability changed).
  void BuyUpgrade(UpgradeButtonPresenter* buttonPresenter);
  const std::vector<std::unique_ptr<UpgradeButtonPresenter>>& UpgradeButtons() const { return _upgradeButtons; }

 private:
  void ClearAllUpgradeButtons();
  void AddUpgradeButtons();

  const UpgradeListModel* _upgradesList;
  UpgradePanelView* _view;
  UpgradePanelServices _services;
  std::vector<std::unique_ptr<UpgradeButtonPresenter>> _upgradeButtons;
};

class UpgradeDialogPresenter {
 public:
  UpgradeDialogPresenter(UpgradeDialogView* view, const UpgradeDialogPanelsModel& panels,
                         const UpgradePanelServices& services = UpgradePanelServices::Resolve());
  UpgradeDialogPanelPresenter* PlayerPanelPresenter() const { return _playerPanelPresenter.get(); }
  UpgradeDialogPanelPresenter* AssemblePanelPresenter() const { return _assemblePanelPresenter.get(); }
  /// The header model of these panels.
  static UpgradeDialogModel DialogModel(const UpgradeDialogPanelsModel& panels);

 private:
  UpgradeDialogView* _view;
  UpgradeDialogPanelsModel _upgradePanels;
  std::unique_ptr<UpgradeDialogPanelPresenter> _playerPanelPresenter;
  std::unique_ptr<UpgradeDialogPanelPresenter> _assemblePanelPresenter;
};

}  // namespace Gameplay::Balance
