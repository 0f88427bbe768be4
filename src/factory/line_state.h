#pragma once
// What a line keeps across a restart, as its own record in the level snapshot: the notes on its
// money pile and those still owed to it, the products parked in its row, and the load of each
// bunker and paint tank. Clients, the belt's products in progress and the stocks start afresh.
//
//   {"PileNotes": 7, "OwedNotes": 0,
//    "Parked": [{"Slot": 0, "Color": {...}, "Yaw": 180}],
//    "Bunkers": [{"Item": "WheelBicycle", "Count": 4}, {"Item": "PaintBicycle", "Count": 5}]}
#include <string>
#include <vector>

#include <glm/vec4.hpp>

struct LineParkedProductModel {
  int Slot = -1;               ///< index in the parking row, first slot 0
  glm::vec4 Color{1.0f};       ///< its paint
  float Yaw = 0.0f;            ///< degrees about the up axis it stands at
  template <class V> void VisitFields(V& v) {
    v("Slot", Slot);
    v("Color", Color);
    v("Yaw", Yaw);
  }
};

struct LineBunkerModel {
  std::string Item;  ///< the kind of part its drop zone takes ("WheelBicycle")
  int Count = 0;     ///< parts (or units of paint) in it [Limit: 0 .. its capacity]
  template <class V> void VisitFields(V& v) {
    v("Item", Item);
    v("Count", Count);
  }
};

struct AssemblyLineSerializeModel {
  int PileNotes = 0;  ///< notes on the money pile, and those on their way from it to the worker
  int OwedNotes = 0;  ///< notes clients have paid that are not on the pile yet
  std::vector<LineParkedProductModel> Parked;
  std::vector<LineBunkerModel> Bunkers;
  template <class V> void VisitFields(V& v) {
    v("PileNotes", PileNotes);
    v("OwedNotes", OwedNotes);
    v("Parked", Parked);
    v("Bunkers", Bunkers);
  }
};

/// The shop's money pile as the line's record sees it.
class ILineMoneyPile {
 public:
  virtual ~ILineMoneyPile() = default;
  /// Notes out of the pile's pool that the player has not been credited for: on the pile, and
  /// on their way from it to the worker.
  virtual int PileNotes() const = 0;
  /// Notes paid by clients and not on the pile yet.
  virtual int OwedNotes() const = 0;
  /// Coins one note is worth.
  virtual int NoteValue() const = 0;
  /// Most notes play can leave on and owed to the pile: its places, and a full payment for
  /// every sale that can be under way. A record saying more is damaged.
  virtual int NotesRoom() const = 0;
  /// Lays `notes` on the pile at once; those beyond its room stay owed and follow as it empties.
  virtual void RestorePile(int notes) = 0;
};
