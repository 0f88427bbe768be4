#pragma once
// The worker's carried stack as its record in the level snapshot: the kinds of the items it
// carries, bottom first. At level start the stack is loaded again with items from the stocks'
// pools, as far as the stack's capacity and the pools allow.
//
//   {"Carried": ["WheelBicycle", "WheelBicycle", "PaintBicycle"]}
#include <string>
#include <vector>

#include "arcade/game_items_type.h"
#include "persistence/restorable.h"
#include "platform/tasks/task.h"

namespace IdleArcadeFramework {

class ActorItemsLoader;

struct CarriedItemsSerializeModel {
  std::vector<std::string> Carried;  ///< item kinds by name, bottom of the stack first
  template <class V> void VisitFields(V& v) { v("Carried", Carried); }
};

/// The same record as written at a save: the names are the game's own, viewed, so that a save
/// copies none (the list keeps its room from save to save).
struct CarriedItemsSaveModel {
  std::vector<std::string_view> Carried;
  template <class V> void VisitFields(V& v) { v("Carried", Carried); }
};

class CarriedItemsRestorable : public GameFramework::Restorable {
 public:
  static constexpr const char* DefaultKey = "Player";
  /// More entries than this in a record is damage, not a stack.
  static constexpr std::size_t kMaxEntries = 1000;

  explicit CarriedItemsRestorable(std::string keyName = DefaultKey) : Restorable(std::move(keyName)) {}

  ActorItemsLoader* _loader = nullptr;  ///< the stack; the loader on the same object when unset

  GameFramework::RestorableDataModel& ToRestorableModel() override;
  /// Reads the record; the stack is loaded in the next frame, once the worker and the stocks
  /// have started (its capacity read from the balance, the pools made).
  void RestoreByString(const std::string& serializedData) override;
  /// Kinds read and waiting to be loaded.
  const std::vector<GameItemsType>& Pending() const { return _pending; }

 protected:
  void Awake() override;

 private:
  Engine::Task LoadNextFrame();
  void Load();

  std::vector<GameItemsType> _pending;
  CarriedItemsSaveModel _saveModel;  ///< kept from save to save with its room
};

}  // namespace IdleArcadeFramework
