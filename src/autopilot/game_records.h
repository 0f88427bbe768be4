#pragma once
// What the autopilot reads of the game's records to decide (never to change): the coins, the
// balance with its upgrade fields, the economy's prices, the products each stage has built.
namespace GameFramework {
class GameDataBase;
}
namespace Gameplay::Balance {
class BalanceService;
class GameBalance;
}  // namespace Gameplay::Balance

namespace Autopilot::Records {

GameFramework::GameDataBase* DataBase();
Gameplay::Balance::BalanceService* Balance();
const Gameplay::Balance::GameBalance* Economy();
/// The player's coins; 0 without records.
int Coins();

}  // namespace Autopilot::Records
