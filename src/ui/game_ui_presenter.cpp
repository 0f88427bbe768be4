/*
 * Joins the HUD to the game: player data, the carried stock, the event bus and the upgrade, hire
 * and production dialogs. The constructor finds services and subscribes to coins and dialog
 * signals, and Initialize later adds what needs the loaded level. From then on changes arrive as
 * callbacks that update labels and buttons, and a bought assembly line leads to the production
 * popup, whose closing is sent back to the bus. Handlers are added under `this` as key, so the
 * destructor can take them off again.
 */
#include "ui/game_ui_presenter.h"

#include <algorithm>
#include <vector>

#include "arcade/actor_stock_items_loader.h"
#include "balance/upgrade_ground_button_controller.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/initializable_player.h"
#include "framework/level_base.h"
#include "lines/assembly_line_definition.h"
#include "persistence/game_data_base.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "ui/game_ui.h"

namespace GameUI {

using GameFramework::GameEvents;

namespace {
// Searches depth first and returns the first match. An object with the right name but no Text does
// not end the search; its children are still looked through.
Engine::Text* FindLabel(Engine::GameObject* root, const char* name) {
  if (!root) return nullptr;
  if (root->Name() == name)
    if (auto* t = root->GetComponent<Engine::Text>()) return t;
  for (Engine::Transform* c : root->GetTransform().Children())
    if (auto* t = FindLabel(c->GetGameObject(), name)) return t;
  return nullptr;
}
}  // namespace

GameUIPresenter::GameUIPresenter(Engine::GameObject* gameUI, GameUIPresenterSettings settings)
    : _root(gameUI), _settings(settings) {
  if (gameUI) _gameUI = gameUI->GetComponentInChildren<GameUI>(true);
  if (GameFramework::ServiceLocator* services = GameFramework::GameSystems::Services()) {
    _gameDataBase = services->Resolve<GameFramework::GameDataBase>();
    _playerData = services->Resolve<GameFramework::PlayerData>();
    _events = services->Resolve<GameFramework::Events>();
  }
  // Without player data as a service of its own, the copy held by the game database is used.
  if (!_playerData && _gameDataBase) _playerData = &_gameDataBase->PlayerData();
  _coinsText = FindLabel(_root, CoinsTextName);
  if (_playerData) {
    // The signal reports changes only, so the current balance is written once by hand after
    // subscribing.
    _coinsSubscription = _playerData->OnCoinsChanged.Add([this](int coins) { CoinsChanged(coins); }, this);
    // Kept so that the destructor can tell whether the signal still exists; the player data may be
    // gone before this presenter.
    _coinsLife = _playerData->OnCoinsChanged.Life();
    CoinsChanged(_playerData->Coins());
  }
  GameUI* ui = _gameUI.Get();
  if (!ui) return;
  if (LevelStartDialog* start = ui->StartDialog()) start->OnStartGame.Add([this] { OnStartGame(); }, this);
  if (InGameDialog* inGame = ui->IngameDialog()) {
    inGame->OnDropItem.Add(
        [this] {
          // The holder is read at the press, not captured, because it is usually set later and may
          // be replaced.
          if (auto* loader = _actorItemsHolder.Get()) loader->DropAllItems();
        },
        this);
    // The stage bar needs the saved stages. With no database there is nothing to show, so the bar
    // is hidden.
    if (_gameDataBase)
      _stageProgressPresenter =
          std::make_unique<StageProgressPresenter>(_settings.stagesSettings, &_gameDataBase->StagesData(), inGame);
    else
      inGame->HideProgress();
  }
}

// The handlers capture `this`, so one left behind would call into a destroyed object. The popup's
// is removed too, since the popup may still be open.
GameUIPresenter::~GameUIPresenter() {
  if (_events && _listensToBus) _events->Unsubscribe<GameEvents::AssembleLineBuy>(this, &GameUIPresenter::AssembleLineBuy);
  // An expired life means the signal was destroyed, and `_playerData` must not be followed then.
  if (_playerData && !_coinsLife.expired()) _playerData->OnCoinsChanged.Remove(_coinsSubscription);
  if (auto* loader = _actorItemsHolder.Get()) {
    loader->OnLoaded().RemoveKey(this);
    loader->OnUnloadedAll().RemoveKey(this);
  }
  if (GameUI* ui = _gameUI.Get()) {
    if (ui->StartDialog()) ui->StartDialog()->OnStartGame.RemoveKey(this);
    if (ui->IngameDialog()) ui->IngameDialog()->OnDropItem.RemoveKey(this);
    if (ui->ProductionPopup()) ui->ProductionPopup()->OnClose.RemoveKey(this);
  }
}

// Each step first checks whether it has been done, so a second call adds no second subscription or
// presenter, yet picks up what was not there the first time.
void GameUIPresenter::Initialize() {
  // A label found only now gets the amount already stored in `_shownCoins`, without waiting for
  // the next change.
  if (!_coinsText) SetCoinsText(FindLabel(_root, CoinsTextName));
  if (!_actorItemsHolder)
    if (GameFramework::ServiceLocator* scene = GameFramework::GameSystems::SceneServices())
      if (auto* level = scene->Resolve<GameFramework::LevelBase>())
        if (level->Player())
          SetActorItemsHolder(level->Player()->GetGameObject()->GetComponentInChildren<IdleArcadeFramework::ActorStockItemsLoader>(true));
  if (_events && !_listensToBus) {
    _events->Subscribe<GameEvents::AssembleLineBuy>(this, &GameUIPresenter::AssembleLineBuy);
    _listensToBus = true;
  }
  // The upgrade dialog's presenter, made now with rows for the longest lists of the level's
  // pads (those of lines not bought yet too): opening it on any pad allocates nothing.
  if (!_upgradeDialogPresenter)
    if (GameUI* ui = _gameUI.Get(); ui && ui->UpgradeDialogView()) {
      std::vector<Gameplay::Balance::UpgradeGroundButtonController*> pads;
      if (Engine::World* world = Engine::World::CurrentOrNull()) world->FindObjectsOfType(pads, true);
      // Takes the largest count per list kind over the pads: pads with 3 and 5 player fields give
      // 5 player rows.
      std::size_t playerRows = 0, assembleRows = 0;
      for (const auto* pad : pads) {
        if (const auto* list = pad->PlayerUpgradeListModel()) playerRows = std::max(playerRows, list->UpgradableFields.size());
        if (const auto* list = pad->UpgradeListModel()) assembleRows = std::max(assembleRows, list->UpgradableFields.size());
      }
      // In a level without pads the presenter is left to the first OpenUpgradeDialog.
      if (!pads.empty()) {
        _upgradeDialogPresenter = std::make_unique<Gameplay::Balance::UpgradeDialogPresenter>(
            ui->UpgradeDialogView(), Gameplay::Balance::UpgradeDialogPanelsModel{});
        _upgradeDialogPresenter->MakeRows(playerRows, assembleRows);
      }
    }
  // The hire dialog's presenter, made now with no offer: opening the dialog in play allocates nothing.
  if (!_hireDialogPresenter)
    if (GameUI* ui = _gameUI.Get(); ui && ui->HireDialogView()) {
      _hireDialogPresenter = std::make_unique<HelperHireDialogPresenter>(ui->HireDialogView(), HelperHirePresenterModel{},
                                                                         _playerData);
      _hireDialogPresenter->CloseDialog();
    }
}

// Moves the handlers from the old loader to the new one. Null only detaches, and the drop button
// then keeps its last state.
void GameUIPresenter::SetActorItemsHolder(IdleArcadeFramework::ActorStockItemsLoader* loader) {
  if (auto* old = _actorItemsHolder.Get()) {
    old->OnLoaded().RemoveKey(this);
    old->OnUnloadedAll().RemoveKey(this);
  }
  _actorItemsHolder = loader;
  if (!loader) return;
  loader->OnLoaded().Add([this] { UpdateDropButton(); }, this);
  loader->OnUnloadedAll().Add([this] { UpdateDropButton(); }, this);
  // The new actor may carry items already, and no signal will come for those.
  UpdateDropButton();
}

void GameUIPresenter::UpdateDropButton() {
  GameUI* ui = _gameUI.Get();
  auto* loader = _actorItemsHolder.Get();
  // One carried item is enough to show the button; at 0 it is hidden.
  if (ui && ui->IngameDialog() && loader) ui->IngameDialog()->EnableDropButton(loader->Count() > 0);
}

void GameUIPresenter::SetCoinsText(Engine::Text* label) {
  _coinsText = label;
  if (_coinsText) _coinsText->SetText(_shownCoins);
}

std::string GameUIPresenter::CoinsString(int coins) { return std::to_string(coins); }

// Stores the text before writing it, so a label set later can catch up. The label found by name
// may be the very one the dialog writes, so both ways must produce the same string.
void GameUIPresenter::CoinsChanged(int coins) {
  _shownCoins = CoinsString(coins);
  if (Engine::Text* t = _coinsText.Get()) t->SetText(_shownCoins);
  if (GameUI* ui = _gameUI.Get())
    if (ui->IngameDialog()) ui->IngameDialog()->SetCoins(coins);
}

void GameUIPresenter::OnStartGame() {
  GameUI* ui = _gameUI.Get();
  if (!ui) return;
  // Works once: after the first start, further presses no longer reach this presenter.
  if (ui->StartDialog()) ui->StartDialog()->OnStartGame.RemoveKey(this);
  DialogBaseModel model;
  model.PlayerCoinsCount = _playerData ? _playerData->Coins() : 0;
  model.LevelNumber = 0;  // one level
  ui->ShowInGameDialog(model);
}

void GameUIPresenter::OpenUpgradeDialog(const Gameplay::Balance::UpgradeDialogPanelsModel& panels) {
  GameUI* ui = _gameUI.Get();
  if (!ui || !ui->UpgradeDialogView()) return;
  // One presenter for the dialog's life: each opening binds its rows to the pad's lists.
  if (_upgradeDialogPresenter)
    _upgradeDialogPresenter->Open(panels);
  else
    _upgradeDialogPresenter = std::make_unique<Gameplay::Balance::UpgradeDialogPresenter>(ui->UpgradeDialogView(), panels);
  // Comes after the panels are bound, so the view is shown with the model of this opening and not
  // of the last one.
  ui->UpgradeDialogView()->Show(_upgradeDialogPresenter->Model());
}

void GameUIPresenter::OpenHireDialog(const HelperHirePresenterModel& model) {
  GameUI* ui = _gameUI.Get();
  if (!ui || !ui->HireDialogView()) return;
  if (!_hireDialogPresenter)  // opened before Initialize
    _hireDialogPresenter = std::make_unique<HelperHireDialogPresenter>(ui->HireDialogView(), model, _playerData);
  // Runs for a presenter made just above as well, so a first and a later opening go through the
  // same steps.
  _hireDialogPresenter->Open(model);
  _hireDialogPresenter->Show();
}

void GameUIPresenter::CloseUpgradeDialog() {
  if (GameUI* ui = _gameUI.Get())
    if (ui->UpgradeDialogView()) ui->UpgradeDialogView()->Hide();
}

void GameUIPresenter::NewProduction(GameBuyButtons buyButtonTag) {
  // Raised before the popup is looked up, so listeners hear of the production even when the HUD
  // has no popup.
  OnNewProduction.Invoke(buyButtonTag);
  GameUI* ui = _gameUI.Get();
  NewProductionPopupView* popup = ui ? ui->ProductionPopup() : nullptr;
  if (!popup) return;
  // Removing the old handler first means that two productions in a row still give one call of
  // NewProductionClose for one close.
  popup->OnClose.RemoveKey(this);
  popup->OnClose.Add([this](const std::string& name) { NewProductionClose(name); }, this);
  const ProductionPopupData* entry =
      _settings.productionPopupSettings ? _settings.productionPopupSettings->GetProductItem(buyButtonTag) : nullptr;
  // A product without an entry in the settings gets no popup.
  if (!entry) return;
  popup->Show({entry->_icon, entry->_protuctName, "$" + std::to_string(entry->_price)});
}

void GameUIPresenter::NewProductionClose(const std::string& productName) {
  // Taken off after one close; NewProduction adds it again for the next popup.
  if (GameUI* ui = _gameUI.Get())
    if (ui->ProductionPopup()) ui->ProductionPopup()->OnClose.RemoveKey(this);
  if (!_events) return;
  GameEvents::NewProductMessageClose record;
  record.ProductName = productName;
  _events->SetEvent(std::move(record));
}

std::string GameUIPresenter::BuildTutorialMessage(int productCount) {
  return "Produce " + std::to_string(productCount) + " bikes to open a new line";
}

void GameUIPresenter::OpenBuildTutorialMessage(std::function<void()> onClose) {
  GameUI* ui = _gameUI.Get();
  BuildTutorial* tutorial = ui && ui->IngameDialog() ? ui->IngameDialog()->TutorialMessage() : nullptr;
  // With no tutorial panel `onClose` is dropped without being called, so the caller must not count
  // on it.
  if (!tutorial) return;
  const GameStagesSettings* stages = _settings.stagesSettings;
  // Uses the first stage's count: 5 gives "Produce 5 bikes to open a new line". With no stages set
  // the number is 0.
  const int count = stages && !stages->Stages.empty() ? stages->Stages.front().ProductCountNextStage : 0;
  if (tutorial->Message()) tutorial->Message()->SetText(BuildTutorialMessage(count));
  tutorial->Open(std::move(onClose));
}

// Turns the bought line's key into its buy button tag and passes that to NewProduction. An event
// of another type or a key with no definition is ignored.
void GameUIPresenter::AssembleLineBuy(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameEvents::AssembleLineBuy>(e);
  if (!record) return;
  if (const Gameplay::AssemblyLineDefinition* line = Gameplay::FindAssemblyLineDefinition(record->KeyName))
    NewProduction(line->buyButton);
}

}  // namespace GameUI
