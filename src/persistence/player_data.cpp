/*
 * Changes the player's record and raises a signal after each change, so listeners see the new
 * values. Helper names are recycled: `MakeRoomForHelper` reserves list space and spare strings
 * ahead, `TakeName` draws on the spares when a helper is purchased or hired, and removing an entry
 * gives its string back. `WidestText` counts the same prepared helpers, so a text buffer can be
 * sized before they are hired.
 */
#include "persistence/player_data.h"

#include <algorithm>

#include "platform/store/json_serializer.h"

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

// Assigning into a spare reuses its capacity, so a name that fits allocates nothing. With no spare
// left the name is simply copied.
std::string PlayerData::TakeName(const std::string& helperName) {
  if (_spareNames.empty()) return helperName;
  std::string name = std::move(_spareNames.back());
  _spareNames.pop_back();
  name.assign(helperName);
  return name;
}

// Preparing the same helper twice does nothing. Reserving may move the entries, so pointers from
// `HelperHire` must not be held across this call.
void PlayerData::MakeRoomForHelper(const std::string& helperName) {
  for (const HelperRoom& room : _helpersWithRoom)
    if (room.name == helperName) return;
  _helpersWithRoom.push_back({helperName, Engine::Json::Detail::WidestString(helperName) + 1,
                              Engine::Json::Detail::Widest(HelperHireModel{helperName, 0.0f}) + 1});
  const std::size_t helpers = _helpersWithRoom.size();
  PurchasedHelpers.reserve(std::max(helpers, PurchasedHelpers.size()));
  HelperHires.reserve(std::max(helpers, HelperHires.size()));
  // Every entry's string may come back to the spares at once: room for all of them.
  _spareNames.reserve(2 * helpers + PurchasedHelpers.size() + HelperHires.size());
  // Two strings per helper, because its name can stand in the purchased list and the hire list at
  // the same time.
  for (int i = 0; i < 2; ++i) {
    _spareNames.emplace_back();
    _spareNames.back().reserve(helperName.size());
  }
}

// Starts from the record as it is and adds only the entries a prepared helper still lacks: one
// already purchased but without a hire adds just `hireWidest`.
std::size_t PlayerData::WidestText() const {
  std::size_t n = Engine::Json::WidestText(*this);
  for (const HelperRoom& room : _helpersWithRoom) {
    if (!IsHelperPurchased(room.name)) n += room.purchasedWidest;
    if (!HelperHire(room.name)) n += room.hireWidest;
  }
  return n;
}

void PlayerData::PurchaseHelper(const std::string& helperName) {
  if (IsHelperPurchased(helperName)) return;
  PurchasedHelpers.push_back(TakeName(helperName));
  OnDataChanges.Invoke();
}

void PlayerData::ResetHelper(const std::string& helperName) {
  auto it = std::find(PurchasedHelpers.begin(), PurchasedHelpers.end(), helperName);
  if (it == PurchasedHelpers.end()) return;
  // The string is moved out before `erase` destroys its entry. The capacity check keeps the spare
  // list from growing here; when it is full, the string is just dropped.
  if (_spareNames.size() < _spareNames.capacity()) _spareNames.push_back(std::move(*it));
  PurchasedHelpers.erase(it);
  OnDataChanges.Invoke();
}

// The result points into the list and is valid only until hires are added, removed or given more
// room.
const HelperHireModel* PlayerData::HelperHire(const std::string& helperName) const {
  for (const HelperHireModel& hire : HelperHires)
    if (hire.Name == helperName) return &hire;
  return nullptr;
}

// With `save` false the time changes without a signal, and listeners learn nothing of it until a
// later change raises one.
void PlayerData::SetHelperHire(const std::string& helperName, float secondsLeft, bool save) {
  HelperHireModel* found = nullptr;
  for (HelperHireModel& hire : HelperHires)
    if (hire.Name == helperName) found = &hire;
  if (found) found->SecondsLeft = secondsLeft;
  else HelperHires.push_back({TakeName(helperName), secondsLeft});
  if (save) OnDataChanges.Invoke();
}

// Clearing a helper that has no hire returns early and raises no signal, so it triggers no save.
void PlayerData::ClearHelperHire(const std::string& helperName) {
  auto it = std::find_if(HelperHires.begin(), HelperHires.end(),
                         [&](const HelperHireModel& hire) { return hire.Name == helperName; });
  if (it == HelperHires.end()) return;
  if (_spareNames.size() < _spareNames.capacity()) _spareNames.push_back(std::move(it->Name));
  HelperHires.erase(it);
  OnDataChanges.Invoke();
}

}  // namespace GameFramework
