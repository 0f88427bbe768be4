/*
 * Looks up the game's records through the service locator at each call and keeps no pointer
 * between calls. Without a locator the lookups give null, so callers must check before use.
 */
#include "autopilot/game_records.h"

#include "balance/balance_service.h"
#include "balance/game_balance.h"
#include "framework/game_systems.h"
#include "persistence/game_data_base.h"

namespace Autopilot::Records {

namespace {
GameFramework::ServiceLocator* Services() { return GameFramework::GameSystems::Services(); }
}  // namespace

GameFramework::GameDataBase* DataBase() {
  GameFramework::ServiceLocator* s = Services();
  return s ? s->Resolve<GameFramework::GameDataBase>() : nullptr;
}

Gameplay::Balance::BalanceService* Balance() {
  GameFramework::ServiceLocator* s = Services();
  return s ? s->Resolve<Gameplay::Balance::BalanceService>() : nullptr;
}

const Gameplay::Balance::GameBalance* Economy() {
  GameFramework::ServiceLocator* s = Services();
  return s ? s->Resolve<Gameplay::Balance::GameBalance>() : nullptr;
}

// Reads 0 both for an empty purse and for no database, so callers can't tell the two apart.
int Coins() {
  GameFramework::GameDataBase* db = DataBase();
  return db ? db->PlayerData().Coins() : 0;
}

}  // namespace Autopilot::Records
