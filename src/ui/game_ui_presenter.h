#pragma once
// The HUD presenter: fills the GameUI from the game's data and events. It keeps the coins label
// in step with the player's money, shows the stage progress, the drop button while the worker
// carries something, the new-production popup of a bought line (AssembleLineBuy on the bus)
// and the build-tutorial message, and opens and closes the upgrade dialog.
#include <functional>
#include <memory>
#include <string>

#include "balance/upgrade_dialog_presenter.h"
#include "framework/events.h"
#include "helpers/helper_hire_dialog_presenter.h"
#include "helpers/helper_hire_models.h"
#include "lines/game_buy_buttons.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"
#include "stages/game_stages_settings.h"
#include "stages/production_popup_settings.h"
#include "stages/stage_progress_presenter.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine
namespace GameFramework {
class GameDataBase;
class PlayerData;
}  // namespace GameFramework
namespace IdleArcadeFramework {
class ActorStockItemsLoader;
}

namespace GameUI {

class GameUI;

/// The parts of the settings asset the HUD reads, handed down by the level's systems.
struct GameUIPresenterSettings {
  const GameStagesSettings* stagesSettings = nullptr;
  const ProductionPopupSettings* productionPopupSettings = nullptr;
};

class GameUIPresenter : public IHireDialogOpener {
 public:
  /// Name of the coins label under the HUD root.
  static constexpr const char* CoinsTextName = "CoinsText";

  /// `gameUI` is the object holding the GameUI component (or a parent of it; a HUD without one
  /// still gets its coins label named CoinsText kept up to date). Resolves the game database
  /// and the player record, shows and follows the coins, and draws the stage progress.
  explicit GameUIPresenter(Engine::GameObject* gameUI = nullptr, GameUIPresenterSettings settings = {});
  ~GameUIPresenter();
  GameUIPresenter(const GameUIPresenter&) = delete;
  GameUIPresenter& operator=(const GameUIPresenter&) = delete;

  /// Follows the worker's load (the level's player from the scene registry) for the drop
  /// button, and listens to line purchases. Safe to call again.
  void Initialize();
  /// The worker's loader, when the level's player is not in the scene registry.
  void SetActorItemsHolder(IdleArcadeFramework::ActorStockItemsLoader* loader);
  /// Uses `label` for the coins (replacing the one found under the HUD root).
  void SetCoinsText(Engine::Text* label);

  void OpenUpgradeDialog(const Gameplay::Balance::UpgradeDialogPanelsModel& panels);
  void CloseUpgradeDialog();
  /// Shows the hire dialog for the offer of a hire button, as the current hire presenter.
  void OpenHireDialog(const HelperHirePresenterModel& model) override;
  HelperHireDialogPresenter* HirePresenter() const { return _hireDialogPresenter.get(); }
  /// Shows the popup of a newly bought line (nothing without an entry for the tag).
  void NewProduction(GameBuyButtons buyButtonTag);
  /// The popup closed: stops listening to it and posts NewProductMessageClose.
  void NewProductionClose(const std::string& productName);
  /// "Produce {0} bikes to open a new line" with the first stage's product count.
  void OpenBuildTutorialMessage(std::function<void()> onClose);
  /// The start dialog's start button: the in-game dialog with the coins and level.
  void OnStartGame();

  /// The text the coins label shows for an amount.
  static std::string CoinsString(int coins);
  /// The tutorial message for the first stage's product count.
  static std::string BuildTutorialMessage(int productCount);
  const std::string& ShownCoins() const { return _shownCoins; }
  /// Raised by NewProduction with the bought line's tag.
  Engine::Signal<GameBuyButtons> OnNewProduction;
  Gameplay::Balance::UpgradeDialogPresenter* UpgradePresenter() const { return _upgradeDialogPresenter.get(); }
  GameUI* UI() const { return _gameUI.Get(); }

 private:
  void CoinsChanged(int coins);
  void AssembleLineBuy(const GameFramework::EventPtr& e);
  void UpdateDropButton();

  Engine::GameObject* _root;
  Engine::ObjectRef<GameUI> _gameUI;
  GameUIPresenterSettings _settings;
  Engine::ObjectRef<Engine::Text> _coinsText;
  GameFramework::GameDataBase* _gameDataBase = nullptr;
  GameFramework::PlayerData* _playerData = nullptr;
  GameFramework::Events* _events = nullptr;
  Engine::ObjectRef<IdleArcadeFramework::ActorStockItemsLoader> _actorItemsHolder;
  std::unique_ptr<StageProgressPresenter> _stageProgressPresenter;
  std::unique_ptr<Gameplay::Balance::UpgradeDialogPresenter> _upgradeDialogPresenter;
  std::unique_ptr<HelperHireDialogPresenter> _hireDialogPresenter;
  Engine::SubscriptionId _coinsSubscription = 0;
  std::weak_ptr<const void> _coinsLife;
  bool _listensToBus = false;
  std::string _shownCoins;
};

}  // namespace GameUI
