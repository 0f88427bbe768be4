/*
 * Runs a hire offer between the dialog view and the player record. The constructor subscribes to
 * the view and the coins once; after that Open swaps the offer and Show fills the view from it. A
 * successful press in HireNPC hides the view, which raises OnClose and so ends in CloseDialog. The
 * handlers stay subscribed between offers, and _listening decides whether a hire press or a coin
 * change still counts.
 */
#include "helpers/helper_hire_dialog_presenter.h"

#include "framework/game_systems.h"
#include "helpers/hire_helper_dialog_view.h"
#include "helpers/npc_helper.h"
#include "persistence/player_data.h"

HelperHireDialogPresenter::HelperHireDialogPresenter(HireHelperDialogView* view, HelperHirePresenterModel model,
                                                     GameFramework::PlayerData* playerData)
    : _view(view), _model(model), _playerData(playerData) {
  if (!_playerData)
    if (auto* services = GameFramework::GameSystems::Services()) _playerData = services->Resolve<GameFramework::PlayerData>();
  // Without a view nothing is subscribed, and since _subscribed stays false, Open cannot turn
  // listening on either.
  if (!view) return;
  _subscribed = true;
  _listening = true;
  view->OnHire.Add([this] { if (_listening) HireNPC(); }, this);
  view->OnClose.Add([this] { CloseDialog(); }, this);
  if (_playerData)
    _playerData->OnCoinsChanged.Add(
        [this](int coins) {
          if (!_listening) return;
          if (HireHelperDialogView* v = _view.Get()) v->SetHireInteractable(coins >= _model.HelperHirePrice);
        },
        this);
}

HelperHireDialogPresenter::~HelperHireDialogPresenter() {
  // The handlers capture this, so they must be removed before the presenter goes.
  if (!_subscribed) return;
  if (HireHelperDialogView* view = _view.Get()) {
    view->OnHire.RemoveKey(this);
    view->OnClose.RemoveKey(this);
  }
  if (_playerData) _playerData->OnCoinsChanged.RemoveKey(this);
}

void HelperHireDialogPresenter::Open(const HelperHirePresenterModel& model) {
  _model = model;
  _listening = _subscribed;
}

HelperHireDialogModel HelperHireDialogPresenter::DialogModel() const {
  HelperHireDialogModel m;
  m.HelperHirePrice = _model.HelperHirePrice;
  m.HelperHireDuration = _model.HelperDuration;
  m.HelperHireButtonIsInteractable = _playerData && _playerData->Coins() >= _model.HelperHirePrice;
  return m;
}

void HelperHireDialogPresenter::Show() {
  if (HireHelperDialogView* view = _view.Get()) view->Show(DialogModel());
}

void HelperHireDialogPresenter::HireNPC() {
  if (!_listening || !_playerData || !_model.NpcHelper) return;
  if (_playerData->Coins() < _model.HelperHirePrice) return;
  if (_model.NpcHelper->IsHired()) return;  // a second press of the same offer
  // The early returns all lie above, before any coins move: with 500 coins and a price of 200, 300
  // are left here.
  _playerData->SetCoins(_playerData->Coins() - _model.HelperHirePrice);
  _playerData->PurchaseHelper(_model.NpcHelper->MyName());
  _model.NpcHelper->StartHelp();
  if (HireHelperDialogView* view = _view.Get()) view->Hide();
}

void HelperHireDialogPresenter::CloseDialog() { _listening = false; }
