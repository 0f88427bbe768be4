#include "balance/upgrade_dialog_presenter.h"

#include "balance/balance_service.h"
#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"

namespace Gameplay::Balance {

UpgradePanelServices UpgradePanelServices::Resolve(UpgradePanelServices given) {
  if (GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services()) {
    if (!given.balanceService) given.balanceService = services->Resolve<BalanceService>();
    if (!given.gameCoins) given.gameCoins = services->Resolve<GameFramework::PlayerData>();
  }
  if (!given.upgradeButtonTemplate)
    given.upgradeButtonTemplate = [](Engine::Transform* parent) { return BuildUpgradeButtonView(parent); };
  return given;
}

UpgradePanelServices UpgradePanelServices::Resolve() { return Resolve(UpgradePanelServices{}); }

UpgradeDialogPanelPresenter::UpgradeDialogPanelPresenter(UpgradePanelView* view, const UpgradeListModel* list,
                                                         const UpgradePanelServices& services)
    : _upgradesList(list), _view(view), _services(services) {
  _upgradeButtons.reserve(8);
  ClearAllUpgradeButtons();
  AddUpgradeButtons();
}

void UpgradeDialogPanelPresenter::ClearAllUpgradeButtons() {
  if (!_view) return;
  for (UpgradeButtonView* row : _view->_upgradeButtons)
    if (row) {
      // Out of the layout at once; the object itself goes at the end of the frame.
      row->GetGameObject()->SetActive(false);
      Engine::GameObject::Destroy(row->GetGameObject());
    }
  _view->_upgradeButtons.clear();
}

void UpgradeDialogPanelPresenter::AddUpgradeButtons() {
  _upgradeButtons.clear();
  if (!_view || !_upgradesList || !_services.upgradeButtonTemplate) return;
  for (const BalanceFieldNameModel& field : _upgradesList->UpgradableFields) {
    UpgradeButtonView* row = _services.upgradeButtonTemplate(_view->Content());
    if (!row) continue;
    UpgradeButtonPresenterModel model;
    model.Balance = _services.balanceService;
    model.FieldName = field;
    model.GameCoins = _services.gameCoins;
    model.GameAds = nullptr;
    auto presenter = std::make_unique<UpgradeButtonPresenter>(row, model);
    presenter->OnBuyUpgrade.Add([this](UpgradeButtonPresenter* p) { BuyUpgrade(p); }, this);
    _upgradeButtons.push_back(std::move(presenter));
    _view->_upgradeButtons.push_back(row);
  }
}

void UpgradeDialogPanelPresenter::BuyUpgrade(UpgradeButtonPresenter*) {
  for (auto& row : _upgradeButtons) row->UpdateView();
}

UpgradeDialogModel UpgradeDialogPresenter::DialogModel(const UpgradeDialogPanelsModel& panels) {
  UpgradeDialogModel m;
  if (panels.PlayerPanel) m.PlayerMessage = panels.PlayerPanel->UpgradeHeader;
  if (panels.AssemblePanel) {
    m.AssembleMessage = panels.AssemblePanel->UpgradeHeader;
    m.ProductSprite = panels.AssemblePanel->Icon;
  }
  return m;
}

UpgradeDialogPresenter::UpgradeDialogPresenter(UpgradeDialogView* view, const UpgradeDialogPanelsModel& panels,
                                               const UpgradePanelServices& services)
    : _view(view), _upgradePanels(panels) {
  if (!view) return;
  _playerPanelPresenter =
      std::make_unique<UpgradeDialogPanelPresenter>(view->_playerUpgradePanelView, panels.PlayerPanel, services);
  _assemblePanelPresenter =
      std::make_unique<UpgradeDialogPanelPresenter>(view->_assembleUpgradePanelView, panels.AssemblePanel, services);
}

}  // namespace Gameplay::Balance
