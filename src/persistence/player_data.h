#pragma once
// The player's progress record, stored as JSON under "PlayerDataKey".
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "persistence/game_coins.h"
#include "platform/core/signal.h"

namespace GameFramework {

/// A running hire: how long the helper of that name still works. Kept beside
/// PurchasedHelpers so that a hire paid for survives a restart.
struct HelperHireModel {
  std::string Name;
  float SecondsLeft = -1.0f;  ///< game seconds of the hire still to run; below 0: unreadable
  template <class V> void VisitFields(V& v) {
    v("Name", Name);
    v("SecondsLeft", SecondsLeft);
  }
};

class PlayerData : public IGameCoins {
 public:
  std::vector<std::string> PurchasedHelpers;  ///< names of hired helpers
  std::vector<HelperHireModel> HelperHires;   ///< the running hires' time left, one per name
  glm::vec3 PlayerStartPosition{0.0f};        ///< where the worker is placed at level start
  bool FullParkTutorialDone = false;          ///< written directly; reaches the store at the next save
  bool MainTutorialDone = false;              ///< the first line's guided steps were played through
  int CurLevel = 0;                           ///< index in the levels flow; nothing in the game changes it

  int Coins() const override { return _coins; }
  /// Stores the value, then raises OnCoinsChanged (which saves), even when it is unchanged.
  void SetCoins(int coins) override;
  int CurState() const { return _curState; }
  void SetCurState(int value);
  int StateProducts() const { return _stateProducts; }
  void SetStateProducts(int value);
  void UpdatePlayerStartPosition(const glm::vec3& position);
  /// Adds the helper's name once; a name already present changes nothing.
  void PurchaseHelper(const std::string& helperName);
  void ResetHelper(const std::string& helperName);
  bool IsHelperPurchased(const std::string& helperName) const;
  /// The running hire of that helper, or nullptr.
  const HelperHireModel* HelperHire(const std::string& helperName) const;
  /// Keeps the time left of the helper's hire (added when new); raises OnDataChanges (which
  /// saves) only with `save`, so a hire can note its time every frame and store it now and then.
  void SetHelperHire(const std::string& helperName, float secondsLeft, bool save);
  /// Forgets the helper's running hire; saves when there was one.
  void ClearHelperHire(const std::string& helperName);
  /// Makes room for the helper's entries in both lists (its name, its hire), so that hiring it
  /// in play, and again after each hire, allocates nothing. Once per helper of the level.
  void MakeRoomForHelper(const std::string& helperName);
  /// The most characters the record's text can take, with every helper that made room listed
  /// in both lists: a buffer of that room never grows in play.
  std::size_t WidestText() const;

  Engine::Signal<int> OnCoinsChanged;  ///< the new coin total
  Engine::Signal<> OnDataChanges;

  template <class V> void VisitFields(V& v) {
    v("PurchasedHelpers", PurchasedHelpers);
    v("HelperHires", HelperHires);
    v("PlayerStartPosition", PlayerStartPosition);
    v("FullParkTutorialDone", FullParkTutorialDone);
    v("MainTutorialDone", MainTutorialDone);
    v("CurLevel", CurLevel);
    v("_coins", _coins);
    v("_curState", _curState);
    v("_stateProducts", _stateProducts);
  }

 private:
  /// A name for a list entry, from the kept strings when there is one.
  std::string TakeName(const std::string& helperName);

  struct HelperRoom {
    std::string name;
    std::size_t purchasedWidest = 0, hireWidest = 0;  ///< its entries' widest text in each list
  };
  std::vector<HelperRoom> _helpersWithRoom;  ///< helpers that made room
  std::vector<std::string> _spareNames;       ///< strings of entries gone from the lists, kept
  int _coins = 0;
  int _curState = 0;
  int _stateProducts = 0;
};

}  // namespace GameFramework
