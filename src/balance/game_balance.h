#pragma once
// The economy numbers that are not upgradable: start coins, and per line its price and the
// money a finished product brings; plus the balance-field settings.
#include "balance/balance_fields.h"

namespace Gameplay::Balance {

struct BicycleBalance {
  int _assembleLineCost = 0;  ///< coins to buy the line [Limit: 1..1000000]
  int _bicycleCost = 0;       ///< coins per finished bicycle [Limit: 1..100000]
  int AssembleLineCost() const { return _assembleLineCost; }
  int BicycleCost() const { return _bicycleCost; }
  template <class V> void VisitFields(V& v) {
    v("_assembleLineCost", _assembleLineCost);
    v("_bicycleCost", _bicycleCost);
  }
};

struct MotorcycleBalance {
  int _assembleLineCost = 0;  ///< coins to buy the line [Limit: 1..1000000]
  int _motorcycleCost = 0;    ///< coins per finished motorcycle [Limit: 1..100000]
  int AssembleLineCost() const { return _assembleLineCost; }
  int MotorcycleCost() const { return _motorcycleCost; }
  template <class V> void VisitFields(V& v) {
    v("_assembleLineCost", _assembleLineCost);
    v("_motorcycleCost", _motorcycleCost);
  }
};

struct OldCarBalance {
  int _assembleLineCost = 0;  ///< coins to buy the line [Limit: 1..1000000]
  int _oldCarCost = 0;        ///< coins per finished old car [Limit: 1..100000]
  int AssembleLineCost() const { return _assembleLineCost; }
  int OldCarCost() const { return _oldCarCost; }
  template <class V> void VisitFields(V& v) {
    v("_assembleLineCost", _assembleLineCost);
    v("_oldCarCost", _oldCarCost);
  }
};

class GameBalance {
 public:
  /// Coins of a new player. [Limit: _bicycleBalance._assembleLineCost..1000000: nothing earns
  /// money before the first line is bought]
  int _playerStartCoins = 0;
  struct BicycleBalance _bicycleBalance;
  struct MotorcycleBalance _motorcycleBalance;
  struct OldCarBalance _oldCarBalance;
  BalanceFieldsSettings _balancefieldsSettings;

  int PlayerStartCoins() const { return _playerStartCoins; }
  const struct BicycleBalance& BicycleBalance() const { return _bicycleBalance; }
  const struct MotorcycleBalance& MotorcycleBalance() const { return _motorcycleBalance; }
  const struct OldCarBalance& OldCarBalance() const { return _oldCarBalance; }
  const BalanceFieldsSettings& GameBalanceFields() const { return _balancefieldsSettings; }

  template <class V> void VisitFields(V& v) {
    v("_playerStartCoins", _playerStartCoins);
    v("_bicycleBalance", _bicycleBalance);
    v("_motorcycleBalance", _motorcycleBalance);
    v("_oldCarBalance", _oldCarBalance);
    v("_balancefieldsSettings", _balancefieldsSettings);
  }
};

}  // namespace Gameplay::Balance
