/*
 * Puts the game-wide components on one GameSystems object, in an order that matters, and gives the
 * initializer its settings, balance and database. Without loaded assets, settings and balance are
 * passed as null.
 */
#include "content/boot_scene.h"

#include <memory>

#include "content/game_app.h"
#include "feedback/tarsel_startup.h"
#include "framework/game_systems.h"
#include "game/game_systems_initializer.h"
#include "persistence/game_data_base.h"
#include "platform/core/game_object.h"

namespace Content {

void BuildBootScene() {
  const GameAssets* assets = Assets();
  auto* systems = Engine::GameObject::Create("GameSystems");
  systems->AddComponent<GameFramework::GameSystems>();
  // Before the initializer, so that it has reported readiness when the initializer starts.
  systems->AddComponent<TarselStartup>();
  auto dataBase = std::make_unique<GameFramework::GameDataBase>(GameStagesData::Default());
  // Has to come before the move below, which gives the database away to the initializer.
  if (assets) dataBase->SetStartCoins(assets->balance.PlayerStartCoins());
  systems->AddComponent<GameFramework::GameSystemsInitializer>(
      assets ? &assets->settings : nullptr, assets ? &assets->balance : nullptr, std::move(dataBase),
      /*waitForSDKInitialize=*/true);
}

}  // namespace Content
