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

const HelperHireModel* PlayerData::HelperHire(const std::string& helperName) const {
  for (const HelperHireModel& hire : HelperHires)
    if (hire.Name == helperName) return &hire;
  return nullptr;
}

void PlayerData::SetHelperHire(const std::string& helperName, float secondsLeft, bool save) {
  HelperHireModel* found = nullptr;
  for (HelperHireModel& hire : HelperHires)
    if (hire.Name == helperName) found = &hire;
  if (found) found->SecondsLeft = secondsLeft;
  else HelperHires.push_back({helperName, secondsLeft});
  if (save) OnDataChanges.Invoke();
}

void PlayerData::ClearHelperHire(const std::string& helperName) {
  auto it = std::find_if(HelperHires.begin(), HelperHires.end(),
                         [&](const HelperHireModel& hire) { return hire.Name == helperName; });
  if (it == HelperHires.end()) return;
  HelperHires.erase(it);
  OnDataChanges.Invoke();
}

}  // namespace GameFramework
