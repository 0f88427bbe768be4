/*
 * Binds each tab's upgrade list to a reusable stock of rows and redraws the shown ones when coins
 * change or a step is bought. The dialog presenter copies the headers into its model and hands
 * each list to a panel presenter, which refills by ClearAllUpgradeButtons and then
 * AddUpgradeButtons, growing the stock through MakeRows. _rows and _upgradeButtons run in
 * parallel: index i in both is the same row. The first _shownRows of them show the list, and
 * redraws touch just that prefix.
 */
#include "balance/upgrade_dialog_presenter.h"

#include <algorithm>

#include "balance/balance_service.h"
#include "framework/game_systems.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"

namespace Gameplay::Balance {

namespace {
constexpr std::size_t kRowRoom = 8;  ///< rows a panel holds before its lists grow

// Clears and refills the strings in place, so room from an earlier opening is reused. A null panel
// leaves its texts empty instead of keeping those of the last opening.
void AssignModel(UpgradeDialogModel& into, const UpgradeDialogPanelsModel& panels) {
  into.PlayerMessage.clear();
  into.AssembleMessage.clear();
  into.ProductSprite.clear();
  if (panels.PlayerPanel) into.PlayerMessage.assign(panels.PlayerPanel->UpgradeHeader);
  if (panels.AssemblePanel) {
    into.AssembleMessage.assign(panels.AssemblePanel->UpgradeHeader);
    into.ProductSprite.assign(panels.AssemblePanel->Icon);
  }
}
}  // namespace

// Fills just the members the caller left unset. Without a service locator the pointers stay as
// given, but the row template still gets its default.
UpgradePanelServices UpgradePanelServices::Resolve(UpgradePanelServices given) {
  if (GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services()) {
    if (!given.balanceService) given.balanceService = services->Resolve<BalanceService>();
    if (auto* player = services->Resolve<GameFramework::PlayerData>()) {
      // Has to come before the event check, which compares gameCoins with the player record. A
      // caller who passes other coins and no event keeps a null coinsChanged.
      if (!given.gameCoins) given.gameCoins = player;
      // The player record's event only tells about the player record's coins.
      if (!given.coinsChanged && given.gameCoins == player) given.coinsChanged = &player->OnCoinsChanged;
    }
  }
  if (!given.upgradeButtonTemplate)
    given.upgradeButtonTemplate = [](Engine::Transform* parent) { return BuildUpgradeButtonView(parent); };
  return given;
}

UpgradePanelServices UpgradePanelServices::Resolve() { return Resolve(UpgradePanelServices{}); }

UpgradeDialogPanelPresenter::UpgradeDialogPanelPresenter(UpgradePanelView* view, const UpgradeListModel* list,
                                                         const UpgradePanelServices& services)
    : _upgradesList(list), _view(view), _services(services) {
  _rows.reserve(kRowRoom);
  _upgradeButtons.reserve(kRowRoom);
  if (_view) _view->_upgradeButtons.reserve(kRowRoom);
  if (_services.coinsChanged) {
    // The weak token tells the destructor whether the signal still exists, since the raw pointer
    // alone cannot. `this` is the key under which the handler is removed.
    _coinsLife = _services.coinsChanged->Life();
    _services.coinsChanged->Add([this](int) { CoinsChanged(); }, this);
  }
  ClearAllUpgradeButtons();
  AddUpgradeButtons();
}

// The handler captures `this`, so it must leave a signal that outlives the presenter. An expired
// token means the pointer dangles and must not be touched.
UpgradeDialogPanelPresenter::~UpgradeDialogPanelPresenter() {
  if (_services.coinsChanged && !_coinsLife.expired()) _services.coinsChanged->RemoveKey(this);
}

void UpgradeDialogPanelPresenter::ClearAllUpgradeButtons() {
  // Rows another presenter left in the panel; this one's own rows are reused, never cleared.
  if (!_view) return;
  for (UpgradeButtonView* row : _view->_upgradeButtons)
    if (row && std::none_of(_rows.begin(), _rows.end(), [row](const auto& own) { return own.RawPtr() == row; })) {
      // Out of the layout at once; the object itself goes at the end of the frame.
      row->GetGameObject()->SetActive(false);
      Engine::GameObject::Destroy(row->GetGameObject());
    }
  // Drops this presenter's own rows from the view's list too. AddUpgradeButtons appends the used
  // ones again; without this step they would be listed twice and FitTabs would make the tab too
  // tall.
  _view->_upgradeButtons.clear();
}

void UpgradeDialogPanelPresenter::AddUpgradeButtons() {
  _shownRows = 0;
  if (!_view) return;
  // Rows destroyed from elsewhere go with their presenters (erasing keeps the room).
  for (std::size_t i = _rows.size(); i-- > 0;)
    if (!_rows[i].Get()) {
      // Both vectors lose the same index, which keeps them parallel. Going from the back leaves
      // the indexes still to be checked unshifted.
      _rows.erase(_rows.begin() + static_cast<std::ptrdiff_t>(i));
      _upgradeButtons.erase(_upgradeButtons.begin() + static_cast<std::ptrdiff_t>(i));
    }
  // A null list counts as empty: every row is hidden and the tab shrinks to its 190 units of
  // header and margins.
  const std::size_t wanted = _upgradesList ? _upgradesList->UpgradableFields.size() : 0;
  // New rows only for a list longer than any before.
  MakeRows(wanted);
  UpgradeButtonPresenterModel model;
  model.Balance = _services.balanceService;
  model.GameCoins = _services.gameCoins;
  model.GameAds = nullptr;
  // With 5 rows made and 3 fields listed, rows 0 to 2 are bound and shown and rows 3 and 4 are
  // hidden, so FitTabs arrives at 150 × 3 + 190 = 640.
  for (std::size_t i = 0; i < _rows.size(); ++i) {
    UpgradeButtonView* row = _rows[i].Get();
    const bool used = i < wanted;
    // Bound, then shown: a row that was hidden draws itself when enabled, one that shows
    // already is drawn by its binding.
    if (!used) {
      row->GetGameObject()->SetActive(false);
      _upgradeButtons[i]->Unbind();
      continue;
    }
    _upgradeButtons[i]->Bind(model, _upgradesList->UpgradableFields[i]);
    row->GetGameObject()->SetActive(true);
    _view->_upgradeButtons.push_back(row);
    ++_shownRows;
  }
  // Runs after the loop because the height comes from the number of rows just pushed. A panel that
  // is already active gets no OnEnable to do it.
  _view->FitTabs();
}

void UpgradeDialogPanelPresenter::MakeRows(std::size_t count) {
  if (!_view) return;
  _rows.reserve(count);
  _upgradeButtons.reserve(count);
  _view->_upgradeButtons.reserve(count);
  // A missing template or a null row ends the loop early with fewer rows than asked.
  // AddUpgradeButtons copes, as it walks the rows that exist and not the list.
  while (_rows.size() < count && _services.upgradeButtonTemplate) {
    UpgradeButtonView* row = _services.upgradeButtonTemplate(_view->Content());
    if (!row) break;
    auto presenter = std::make_unique<UpgradeButtonPresenter>(row, UpgradeButtonPresenterModel{});
    // The panel owns the row presenter, so the captured `this` needs no removal in the destructor.
    presenter->OnBuyUpgrade.Add([this](UpgradeButtonPresenter* p) { BuyUpgrade(p); }, this);
    row->GetGameObject()->SetActive(false);  // spare until a list shows on it
    _rows.emplace_back(row);
    _upgradeButtons.push_back(std::move(presenter));
  }
}

void UpgradeDialogPanelPresenter::Fill(const UpgradeListModel* list) {
  _upgradesList = list;
  ClearAllUpgradeButtons();
  AddUpgradeButtons();
}

// The sender is ignored because one purchase changes what the other rows can afford. Spare rows
// are left out, having no field bound.
void UpgradeDialogPanelPresenter::BuyUpgrade(UpgradeButtonPresenter*) {
  for (std::size_t i = 0; i < _shownRows; ++i) _upgradeButtons[i]->UpdateView();
}

void UpgradeDialogPanelPresenter::CoinsChanged() {
  for (std::size_t i = 0; i < _shownRows; ++i) _upgradeButtons[i]->Refresh();
}

UpgradeDialogModel UpgradeDialogPresenter::DialogModel(const UpgradeDialogPanelsModel& panels) {
  UpgradeDialogModel m;
  AssignModel(m, panels);
  return m;
}

// Without a view the header model is still filled but both panel presenters stay null, which is
// why MakeRows and Open test them.
UpgradeDialogPresenter::UpgradeDialogPresenter(UpgradeDialogView* view, const UpgradeDialogPanelsModel& panels,
                                               const UpgradePanelServices& services)
    : _view(view), _upgradePanels(panels) {
  AssignModel(_model, panels);
  if (!view) return;
  _playerPanelPresenter =
      std::make_unique<UpgradeDialogPanelPresenter>(view->_playerUpgradePanelView, panels.PlayerPanel, services);
  _assemblePanelPresenter =
      std::make_unique<UpgradeDialogPanelPresenter>(view->_assembleUpgradePanelView, panels.AssemblePanel, services);
}

void UpgradeDialogPresenter::MakeRows(std::size_t playerRows, std::size_t assembleRows) {
  if (_playerPanelPresenter) _playerPanelPresenter->MakeRows(playerRows);
  if (_assemblePanelPresenter) _assemblePanelPresenter->MakeRows(assembleRows);
}

void UpgradeDialogPresenter::Open(const UpgradeDialogPanelsModel& panels) {
  _upgradePanels = panels;
  AssignModel(_model, panels);
  if (_playerPanelPresenter) _playerPanelPresenter->Fill(panels.PlayerPanel);
  if (_assemblePanelPresenter) _assemblePanelPresenter->Fill(panels.AssemblePanel);
}

}  // namespace Gameplay::Balance
