#include "persistence/player_data.h"

#include <algorithm>

namespace GameFramework {

void PlayerData::SetCoins(int coins) {
  _coins = coins;
  OnCoinsChanged.Invoke(_coins);
}

void PlayerData::SetCurState(int value) {
  _curState = value;
  OnDataChanges.Invoke();
}

void PlayerData::SetStateProducts(int value) {
  _stateProducts = value;
  OnDataChanges.Invoke();
}

void PlayerData::UpdatePlayerStartPosition(const glm::vec3& position) {
  PlayerStartPosition = position;
  OnDataChanges.Invoke();
}

bool PlayerData::IsHelperPurchased(const std::string& helperName) const {
  return std::find(PurchasedHelpers.begin(), PurchasedHelpers.end(), helperName) != PurchasedHelpers.end();
}

void PlayerData::PurchaseHelper(const std::string& helperName) {
  if (IsHelperPurchased(helperName)) return;
  PurchasedHelpers.push_back(helperName);
  OnDataChanges.Invoke();
}

void PlayerData::ResetHelper(const std::string& helperName) {
  auto it = std::find(PurchasedHelpers.begin(), PurchasedHelpers.end(), helperName);
  if (it == PurchasedHelpers.end()) return;
  PurchasedHelpers.erase(it);
  OnDataChanges.Invoke();
}

}  // namespace GameFramework
