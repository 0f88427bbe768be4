#pragma once
// The autopilot's way forward: buying the next line, closing the popup that announces it, and
// buying upgrades on the upgrade pads when they pay back. Like the rest of the pilot it acts
// only through the worker's walk (a place to go) and taps on the HUD (a screen point); it finds
// its targets by component type and reads the game's records only to decide.
//
// When to go where:
//   - Buy button: go when the coins cover the whole remaining price. Paying in part buys
//     nothing sooner (the line opens only when fully paid) and costs a second walk, so a good
//     player waits until one visit finishes it.
//   - Upgrades (the choice rule): an upgrade is worth its price when it pays back within
//     three minutes of play (`paybackSeconds`; the level's economy means upgrades to pay back in
//     two or three). What it brings back is estimated as its relative gain times the income it
//     speeds up, measured over the last two minutes from the products each line built times
//     its product's price:
//       worker carry:          gain = step ÷ value (the lines wait for the worker, and each
//                              trip brings that much more), on the income of all open lines;
//       worker speed:          gain = 0.6 × step ÷ value (walking is about that share of a
//                              round trip; loading and unloading take their own time), same;
//       a station's bunker:    gain = a quarter of step ÷ value (a deeper bunker only bridges
//                              the worker's round trips), on its line's income;
//       a line's endurance:    gain = a quarter of step ÷ value (fewer breakdowns to repair),
//                              on its line's income.
//     The coins for the next line to buy are always kept (its price, known before its button
//     shows). Above that: among the upgrades that pay back and that the coins cover, the best
//     return per coin is bought first. Before the next line's button shows, coins above its
//     price have no other use, so an upgrade that speeds anything up is bought from them even
//     when it pays back later (the stage's product count, not money, is what the player waits
//     for then); the ones that pay back still come first.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/object.h"

namespace Engine {
class World;
class Button;
class Selectable;
}  // namespace Engine
namespace Gameplay::Balance {
class UpgradeGroundButtonController;
class UpgradeDialogView;
class UpgradePanelView;
struct UpgradeListModel;
struct BalanceFieldNameModel;
}  // namespace Gameplay::Balance
namespace IdleArcadeFramework {
template <class T> class GroundButton;
}
class Factory;
class GroundButtonBuyController;
class HireHelperDialogView;
class NewProductionPopupView;

namespace Autopilot {

struct ProgressStats {
  int linesBought = 0;    ///< buy buttons paid off by the worker
  int upgrades = 0;       ///< upgrade steps bought in the dialog
  int popupsClosed = 0;   ///< new-production popups closed
};

struct ProgressSettings {
  bool buyUpgrades = true;
  float paybackSeconds = 180.0f;  ///< an upgrade must earn its price back within this much play
  float incomeWindow = 120.0f;    ///< seconds of play the income is measured over
  float minIncomeWindow = 30.0f;  ///< no upgrade is judged on less play than this
  float dialogSettle = 0.5f;      ///< seconds a dialog is shown before it is tapped (it grows in)
  float tapPause = 0.35f;         ///< seconds between two taps in a dialog (it redraws)
  float payPatience = 1.5f;       ///< seconds on a buy button without an instalment before leaving
  float padPatience = 2.0f;       ///< seconds on an upgrade pad without its dialog before leaving
};

class ProgressGoals {
 public:
  explicit ProgressGoals(Engine::World& world, const ProgressSettings& settings = {});
  ~ProgressGoals();
  ProgressGoals(const ProgressGoals&) = delete;
  ProgressGoals& operator=(const ProgressGoals&) = delete;

  /// Finds the buy buttons, the upgrade pads and the two dialogs (once per scene, since they
  /// live as long as the level) and samples the income. Call every frame; it walks the scene
  /// only after a scene change.
  void Tick();
  /// A tap the HUD wants now: the popup's close button, a row of the upgrade dialog, its tab or
  /// its close button. True with the screen point; the pilot taps it.
  bool TapDue(glm::vec2* at);
  /// Whether a dialog that holds the joystick is showing (the worker cannot walk meanwhile).
  bool DialogShowing() const;
  /// A place worth walking to now: the buy button the coins pay off, or the nearest upgrade pad
  /// that offers an upgrade worth buying. True with its position and an identity for it.
  bool Choose(glm::vec3 from, glm::vec3* target, int* identity);
  /// The worker stands on the chosen place; true once the visit is over, with `stepOff` set
  /// when the worker should walk off the place (it touches again only after a new entry).
  bool VisitDone(bool* stepOff = nullptr);
  /// The visit is given up (another goal was chosen).
  void EndVisit();

  /// What was done so far; a purchase paid off in the last frame counts already.
  ProgressStats Stats() const;

  /// Relative gain of one upgrade step of a field (see the rule above); 0 for one that gains
  /// nothing worth counting.
  static float UpgradeGain(const Gameplay::Balance::BalanceFieldNameModel& field, float value, float step);

 private:
  using UpgradePad = IdleArcadeFramework::GroundButton<Gameplay::Balance::UpgradeGroundButtonController>;
  struct Offer {
    const Gameplay::Balance::UpgradeListModel* list = nullptr;
    int row = -1;            ///< index in the list, which is also the row in its tab
    bool playerList = false; ///< the worker's list (the player tab) or the line's
    float worth = 0;         ///< coins it brings back within the payback time, per coin of price
  };
  enum class Visit { None, Buy, Upgrade };

  void Find();
  void SampleIncome();
  /// Coins per second the line of `stage` index (0..2) brought lately; -1 when too little play.
  float LineIncome(int line) const;
  int Coins() const;
  GroundButtonBuyController* ShowingBuyButton() const;
  /// Coins set aside for the next line to buy (its button's remaining price).
  int Reserve() const;
  /// The best upgrade a pad's two lists offer for the coins free to spend; false when none
  /// pays back.
  bool BestOffer(const Gameplay::Balance::UpgradeGroundButtonController* pad, Offer* best) const;
  /// `surplus`: the coins lie above what the next line needs and may buy any gain.
  void Judge(const Gameplay::Balance::UpgradeListModel* list, bool playerList, int spendable, bool surplus,
             Offer* best) const;
  int StepsBought(const Offer& offer) const;
  bool Tappable(Engine::Selectable* s) const;
  bool TapOn(Engine::Selectable* s, glm::vec2* at);

  Engine::World& _world;
  ProgressSettings _settings;
  ProgressStats _stats;
  std::string _sceneName;  ///< the scene the places were found in
  double _nextFind = 0;

  std::array<Engine::ObjectRef<GroundButtonBuyController>, 3> _buyButtons;
  std::vector<Engine::ObjectRef<UpgradePad>> _pads;
  Engine::ObjectRef<Factory> _factory;
  Engine::ObjectRef<NewProductionPopupView> _popup;
  Engine::ObjectRef<Gameplay::Balance::UpgradeDialogView> _dialog;
  Engine::ObjectRef<HireHelperDialogView> _hireDialog;
  double _hireDialogSince = -1;
  std::vector<GroundButtonBuyController*> _buyScratch;
  std::vector<UpgradePad*> _padScratch;

  // The income: products each line had built, sampled every few seconds.
  struct Sample {
    double time = -1;
    std::array<int, 3> built{};
  };
  std::array<Sample, 32> _samples{};
  std::size_t _nextSample = 0;
  double _nextSampleTime = 0;

  // The current visit.
  Visit _visit = Visit::None;
  Engine::ObjectRef<GroundButtonBuyController> _visitButton;
  int _visitPad = -1;
  bool _onPlace = false;
  double _arrived = 0;
  double _lastChange = 0;
  std::int32_t _lastPrice = 0;
  bool _dialogSeen = false;
  Offer _wanted;         ///< the row tapped last, until the next tap checks that it bought a step
  int _wantedSteps = 0;  ///< its steps bought before that tap

  // Dialog taps.
  double _popupSince = -1;
  double _dialogSince = -1;
  double _nextTap = 0;
};

}  // namespace Autopilot
