/*
 * Saves the carried stack as a list of kind names and rebuilds it from such a list. Restoring only
 * turns names into kinds in _pending; a routine one frame later finds pooled items for them and
 * passes these to the loader. A save made in between writes _pending back, so the waiting stack is
 * not lost. The order stays bottom first in both directions.
 */
#include "arcade/carried_items_restorable.h"

#include <string>

#include "arcade/actor_items_loader.h"
#include "arcade/items_spawner.h"
#include "persistence/serializer.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace IdleArcadeFramework {

namespace {

// A name in a record is accepted only if its kind is listed here. A kind missing from the list
// would still be written by a save, but left out when read back.
constexpr GameItemsType kKinds[] = {GameItemsType::PaintBicycle,    GameItemsType::WheelBicycle,  GameItemsType::PaintMotorcycle,
                                    GameItemsType::WheelMotorcycle, GameItemsType::GlassMotorcycle, GameItemsType::DoorsOldCar,
                                    GameItemsType::PaintOldCar,     GameItemsType::WheelOldCar,   GameItemsType::GlassOldCar,
                                    GameItemsType::FixTools};

// Leaves out untouched when no kind has that name.
bool KindByName(const std::string& name, GameItemsType& out) {
  for (GameItemsType kind : kKinds)
    if (GameItemsTypeName(kind) == name) {
      out = kind;
      return true;
    }
  return false;
}

}  // namespace

void CarriedItemsRestorable::Awake() {
  if (!_loader) _loader = GetComponent<ActorItemsLoader>();
}

GameFramework::RestorableDataModel& CarriedItemsRestorable::ToRestorableModel() {
  std::vector<std::string_view>& carried = _saveModel.Carried;
  carried.clear();
  if (!_pending.empty()) {
    // Not loaded yet: what was read is still what the worker carries.
    for (GameItemsType kind : _pending) carried.push_back(GameItemsTypeName(kind));
  } else if (_loader) {
    // Room for the stack's own (which keeps room for the largest capacity an upgrade gives).
    carried.reserve(_loader->LoadedItems().capacity());
    for (const PortableItem* item : _loader->LoadedItems())
      if (item) carried.push_back(GameItemsTypeName(item->ItemType()));
  }
  // Room for the record with the stack full of the longest item names: a taller stack saves
  // into it.
  std::size_t longest = 0;
  // Measures the kinds by value from 0 up to and including FixTools, so a kind numbered above it
  // would not be counted.
  for (int k = 0; k <= static_cast<int>(GameItemsType::FixTools); ++k)
    longest = std::max(longest, Engine::Json::Detail::WidestString(GameItemsTypeName(static_cast<GameItemsType>(k))));
  const std::size_t room = std::max(carried.capacity(), _loader ? _loader->LoadedItems().capacity() : 0);
  // The text as it stands plus space for the entries not yet carried: with room for 8 and 3
  // carried, 5 times the longest name, each with one more character for the separating comma. The
  // min keeps the unsigned subtraction from wrapping.
  const std::size_t widest = Engine::Json::WidestText(_saveModel) + (room - std::min(room, carried.size())) * (longest + 1);
  if (_dataModel.Data.capacity() < widest) _dataModel.Data.reserve(widest);
  Engine::Json::SerializeInto(_dataModel.Data, _saveModel);
  return _dataModel;
}

void CarriedItemsRestorable::RestoreByString(const std::string& serializedData) {
  if (serializedData.empty()) return;  // a snapshot from before the stack was kept
  const std::string what = KeyName() + " record";
  GameFramework::JsonSerializer serializer;
  CarriedItemsSerializeModel model;
  if (serializer.DeserializeInto(serializedData, model, what) == GameFramework::ISerializer::ReadResult::Missing) {
    Engine::Json::ReportUnreadable(what, "the worker starts carrying nothing");
    return;
  }
  // The whole list is refused, not cut short: 1000 entries pass, 1001 do not. Returning before the
  // clear below leaves _pending as it was.
  if (model.Carried.size() > kMaxEntries) {
    Engine::Json::ReportUnreadable(what, std::to_string(model.Carried.size()) + " carried items, none kept");
    return;
  }
  _pending.clear();
  for (const std::string& name : model.Carried) {
    GameItemsType kind{};
    if (KindByName(name, kind)) _pending.push_back(kind);
    else Engine::Json::ReportUnreadable(what, "no item is called \"" + name + "\", left out");
  }
  if (!_pending.empty()) StartRoutine(LoadNextFrame());
}

Engine::Task CarriedItemsRestorable::LoadNextFrame() {
  co_await Engine::NextFrame();
  Load();
}

void CarriedItemsRestorable::Load() {
  std::vector<GameItemsType> kinds;
  // Emptied before any item is loaded, so that later saves describe the loader's stack instead of
  // the waiting kinds.
  kinds.swap(_pending);
  if (!_loader) return;
  std::vector<ItemsSpawner*> stocks;
  Engine::World::Current().FindObjectsOfType(stocks, true);
  int left = 0;
  for (GameItemsType kind : kinds) {
    // Asked anew for each item, because every LoadItem uses up room: with a capacity of 4 and six
    // loadable entries, four are loaded and two counted in left. A refusal skips one entry and the
    // rest are still tried.
    if (!_loader->CanLoad(kind)) {
      ++left;
      continue;
    }
    PortableItem* item = nullptr;
    // The first stock that yields an item ends the search; item stays null only when none of them
    // has one of this kind.
    for (ItemsSpawner* stock : stocks)
      if ((item = stock->TakePooledItem(kind))) break;
    if (!item) {
      ++left;
      continue;
    }
    // From the worker's back, so that the stack builds where it stands.
    item->GetTransform().SetPosition(_loader->LoadPoint() ? _loader->LoadPoint()->Position() : GetTransform().Position());
    _loader->LoadItem(item);
  }
  if (left > 0)
    Engine::Json::ReportUnreadable(KeyName() + " record", std::to_string(left) + " of " + std::to_string(kinds.size()) +
                                                              " carried items beyond the stack's room or its stocks, left out");
}

}  // namespace IdleArcadeFramework
