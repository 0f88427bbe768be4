#pragma once
// The presenters of the upgrade dialog: one for the dialog's life, with one panel presenter per
// tab. Each opening binds the panels' rows to the lists of the pad that opened it; rows are made
// only when a list is longer than any before and kept (hidden) when it is shorter, so opening
// the dialog again allocates nothing.
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "balance/upgrade_button_presenter.h"
#include "balance/upgrade_dialog_view.h"
#include "balance/upgrade_models.h"
#include "platform/core/object.h"

namespace Gameplay::Balance {

/// What the panel presenters work with. By default the balance service and the player record
/// (as IGameCoins, with its coins-changed event) come from the global registry and rows from
/// BuildUpgradeButtonView.
struct UpgradePanelServices {
  BalanceService* balanceService = nullptr;
  GameFramework::IGameCoins* gameCoins = nullptr;
  /// Raised with the new total whenever the coins change: the shown rows redraw. Null: rows
  /// redraw when shown and after a purchase only.
  Engine::Signal<int>* coinsChanged = nullptr;
  std::function<UpgradeButtonView*(Engine::Transform* parent)> upgradeButtonTemplate;
  /// The registry's services and the default row for whatever is unset.
  static UpgradePanelServices Resolve(UpgradePanelServices given);
  static UpgradePanelServices Resolve();
};

class UpgradeDialogPanelPresenter {
 public:
  /// Clears rows the panel holds from elsewhere and fills it with one row per listed field.
  UpgradeDialogPanelPresenter(UpgradePanelView* view, const UpgradeListModel* list,
                              const UpgradePanelServices& services = UpgradePanelServices::Resolve());
  ~UpgradeDialogPanelPresenter();
  UpgradeDialogPanelPresenter(const UpgradeDialogPanelPresenter&) = delete;
  UpgradeDialogPanelPresenter& operator=(const UpgradeDialogPanelPresenter&) = delete;

  /// Shows `list` in the panel, in list order, on the rows it already has (more only when the
  /// list is longer than any before); rows left over are hidden.
  void Fill(const UpgradeListModel* list);
  /// A row bought a step: every row of this panel redraws (affordability changed).
  void BuyUpgrade(UpgradeButtonPresenter* buttonPresenter);
  /// The coins changed: the rows that show redraw.
  void CoinsChanged();
  /// The presenters of the rows that show the list, in list order.
  std::span<const std::unique_ptr<UpgradeButtonPresenter>> UpgradeButtons() const {
    return {_upgradeButtons.data(), _shownRows};
  }
  /// Every row made so far (shown or spare).
  std::size_t RowsMade() const { return _rows.size(); }
  /// Makes (hidden) rows up to `count`, so that no list of that length makes one when shown.
  void MakeRows(std::size_t count);

 private:
  void ClearAllUpgradeButtons();
  void AddUpgradeButtons();

  const UpgradeListModel* _upgradesList;
  UpgradePanelView* _view;
  UpgradePanelServices _services;
  std::vector<Engine::ObjectRef<UpgradeButtonView>> _rows;  ///< every row made, in layout order
  std::vector<std::unique_ptr<UpgradeButtonPresenter>> _upgradeButtons;  ///< one per row made
  std::size_t _shownRows = 0;
  std::weak_ptr<const void> _coinsLife;  ///< expires with the coins-changed event
};

class UpgradeDialogPresenter {
 public:
  UpgradeDialogPresenter(UpgradeDialogView* view, const UpgradeDialogPanelsModel& panels,
                         const UpgradePanelServices& services = UpgradePanelServices::Resolve());
  /// Another opening: the panels show these lists on the rows they have.
  void Open(const UpgradeDialogPanelsModel& panels);
  /// Rows made ahead for the longest lists the panels will show (the level's pads): opening
  /// the dialog on any pad then allocates nothing, the first opening included.
  void MakeRows(std::size_t playerRows, std::size_t assembleRows);
  UpgradeDialogPanelPresenter* PlayerPanelPresenter() const { return _playerPanelPresenter.get(); }
  UpgradeDialogPanelPresenter* AssemblePanelPresenter() const { return _assemblePanelPresenter.get(); }
  /// The header model of the lists opened last (kept, so showing it again allocates nothing).
  const UpgradeDialogModel& Model() const { return _model; }
  /// The header model of these panels.
  static UpgradeDialogModel DialogModel(const UpgradeDialogPanelsModel& panels);

 private:
  UpgradeDialogView* _view;
  UpgradeDialogPanelsModel _upgradePanels;
  UpgradeDialogModel _model;
  std::unique_ptr<UpgradeDialogPanelPresenter> _playerPanelPresenter;
  std::unique_ptr<UpgradeDialogPanelPresenter> _assemblePanelPresenter;
};

}  // namespace Gameplay::Balance
