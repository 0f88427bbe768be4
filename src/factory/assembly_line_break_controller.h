#pragma once
// Wears a line out: after a randomised number of finished products every machine of the line
// breaks at once, and the line stands until each one is repaired. The number of products
// between breakdowns is the line's endurance, a balance field that upgrades raise.
#include <vector>

#include "balance/balance_bound_component.h"
#include "factory/signal_links.h"

class AssemblyLine;
class AssemblyProduct;
class IIsCanBreak;

class AssemblyLineBreakController : public Gameplay::Balance::BalanceBoundComponent,
                                    public Gameplay::Balance::IBalancePrefix {
 public:
  AssemblyLineBreakController();

  Gameplay::Balance::BalanceFieldPrefix _prefix = Gameplay::Balance::BalanceFieldPrefix::none;  ///< the line's endurance group
  float _breakAfterBuildCircles = 9;  ///< products between breakdowns; the balance field "Endurance"
  int _breakRandomDeviation = 2;      ///< spread of the draw around the endurance [Limit: >= 0]

  Gameplay::Balance::BalanceFieldPrefix Prefix() const override { return _prefix; }
  /// A uniform draw from endurance − deviation up to endurance + deviation − 1, never below 0.
  int GetCirclesToBeak() const;
  void ProductBuild(AssemblyProduct* product);
  /// Breaks every machine found under the line.
  void BreakLine();
  /// Products still to be finished before the next breakdown.
  int CirclesToBreak() const { return _countCirclesToBeak; }
  const std::vector<IIsCanBreak*>& Machines() const { return _machines; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  std::vector<IIsCanBreak*> _machines;
  int _countCirclesToBeak = 0;
  AssemblyLine* _assemblyLine = nullptr;
  SignalLinks _links;
};
