#include "ui/game_ui_presenter.h"

#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "lines/assembly_line_definition.h"
#include "persistence/player_data.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"

namespace GameUI {

namespace {
Engine::Text* FindLabel(Engine::GameObject* root, const char* name) {
  if (!root) return nullptr;
  if (root->Name() == name)
    if (auto* t = root->GetComponent<Engine::Text>()) return t;
  for (Engine::Transform* c : root->GetTransform().Children())
    if (auto* t = FindLabel(c->GetGameObject(), name)) return t;
  return nullptr;
}
}  // namespace

GameUIPresenter::GameUIPresenter(Engine::GameObject* gameUI) : _gameUI(gameUI) {}

GameUIPresenter::~GameUIPresenter() {
  if (_events) _events->Unsubscribe<GameFramework::GameEvents::AssembleLineBuy>(this, &GameUIPresenter::AssembleLineBuy);
  if (_playerData && _coinsSubscription) _playerData->OnCoinsChanged.Remove(_coinsSubscription);
}

void GameUIPresenter::Initialize() {
  if (!_coinsText) _coinsText = FindLabel(_gameUI, CoinsTextName);
  if (_playerData || _events) return;  // initialised once
  if (auto* services = GameFramework::GameSystems::Services()) {
    _playerData = services->Resolve<GameFramework::PlayerData>();
    _events = services->Resolve<GameFramework::Events>();
  }
  if (_events) _events->Subscribe<GameFramework::GameEvents::AssembleLineBuy>(this, &GameUIPresenter::AssembleLineBuy);
  if (!_playerData) return;
  _coinsSubscription = _playerData->OnCoinsChanged.Add([this](int coins) { CoinsChanged(coins); }, this);
  CoinsChanged(_playerData->Coins());
}

void GameUIPresenter::SetCoinsText(Engine::Text* label) {
  _coinsText = label;
  if (_coinsText) _coinsText->SetText(_shownCoins);
}

std::string GameUIPresenter::CoinsString(int coins) { return std::to_string(coins); }

void GameUIPresenter::CoinsChanged(int coins) {
  _shownCoins = CoinsString(coins);
  if (Engine::Text* t = _coinsText.Get()) t->SetText(_shownCoins);
}

void GameUIPresenter::NewProduction(GameBuyButtons buttonTag) { OnNewProduction.Invoke(buttonTag); }

void GameUIPresenter::AssembleLineBuy(const GameFramework::EventPtr& e) {
  const auto* record = GameFramework::As<GameFramework::GameEvents::AssembleLineBuy>(e);
  if (!record) return;
  if (const Gameplay::AssemblyLineDefinition* line = Gameplay::FindAssemblyLineDefinition(record->KeyName))
    NewProduction(line->buyButton);
}

}  // namespace GameUI
