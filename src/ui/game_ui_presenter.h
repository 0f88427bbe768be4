#pragma once
// The HUD presenter: keeps the coins label in step with the player's money and, when a line is
// bought (AssembleLineBuy on the bus), asks the HUD for the new-production popup.
#include <string>

#include "framework/events.h"
#include "lines/game_buy_buttons.h"
#include "platform/core/object.h"
#include "platform/core/signal.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine
namespace GameFramework {
class PlayerData;
}

namespace GameUI {

class GameUIPresenter {
 public:
  /// Name of the coins label under the HUD root, found when no label is given.
  static constexpr const char* CoinsTextName = "CoinsText";

  explicit GameUIPresenter(Engine::GameObject* gameUI = nullptr);
  ~GameUIPresenter();
  GameUIPresenter(const GameUIPresenter&) = delete;
  GameUIPresenter& operator=(const GameUIPresenter&) = delete;

  /// Resolves the player record and shows its coins; follows every change from then on.
  /// Subscribes to line purchases on the bus.
  void Initialize();
  /// Uses `label` for the coins (replacing the one found under the HUD root).
  void SetCoinsText(Engine::Text* label);
  /// Asks the HUD to show the popup of a newly bought line.
  void NewProduction(GameBuyButtons buttonTag);

  /// The text the coins label shows for an amount.
  static std::string CoinsString(int coins);
  const std::string& ShownCoins() const { return _shownCoins; }
  /// Raised by NewProduction; the popup's presenter listens.
  Engine::Signal<GameBuyButtons> OnNewProduction;

 private:
  void CoinsChanged(int coins);
  void AssembleLineBuy(const GameFramework::EventPtr& e);

  Engine::GameObject* _gameUI;
  Engine::ObjectRef<Engine::Text> _coinsText;
  GameFramework::PlayerData* _playerData = nullptr;
  GameFramework::Events* _events = nullptr;
  Engine::SubscriptionId _coinsSubscription = 0;
  std::string _shownCoins;
};

}  // namespace GameUI
