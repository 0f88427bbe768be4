#pragma once
// The autopilot's way forward: buying the next line, closing the popup that announces it, and
// buying upgrades on the upgrade pads when they pay back. Like the rest of the pilot it acts
// only through the worker's walk (a place to go) and taps on the HUD (a screen point); it finds
// its targets by component type (progress_places.h) and reads the game's records only to
// decide.
//
// When to go where:
//   - Buy button: go when the coins cover the whole remaining price. Paying in part buys
//     nothing sooner (the line opens only when fully paid) and costs a second walk, so a good
//     player waits until one visit finishes it.
//   - Upgrade pad: the nearest one that offers an upgrade worth buying, by the rule of
//     upgrade_economics.h (the income it weighs against is measured by income_meter.h).
// The taps in the popup and the upgrade dialog are in progress_dialog_taps.cpp: the upgrade
// dialog's rows are tapped where the dialog lays them out, read from its views.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "autopilot/goal_rules.h"
#include "autopilot/hire_goal.h"
#include "autopilot/income_meter.h"
#include "autopilot/pilot_settings.h"
#include "autopilot/pilot_stats.h"
#include "autopilot/progress_places.h"
#include "autopilot/upgrade_economics.h"
#include "platform/core/object.h"

namespace Engine {
class World;
class Selectable;
}  // namespace Engine

namespace Autopilot {

class ProgressGoals : public PlaceGoal {
 public:
  explicit ProgressGoals(Engine::World& world, const ProgressSettings& settings = {});
  ~ProgressGoals() override;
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
  /// that offers an upgrade worth buying. True with its position and what it is.
  bool Choose(glm::vec3 from, glm::vec3* target, ProgressPlace* place) override;
  /// The worker stands on the chosen place; true once the visit is over, with `stepOff` set
  /// when the worker should walk off the place (it touches again only after a new entry).
  bool VisitDone(bool* stepOff = nullptr) override;
  /// The visit is given up (another goal was chosen).
  void EndVisit() override;

  /// What was done so far; a purchase paid off in the last frame counts already.
  ProgressStats Stats() const;

  /// Hiring the lines' helpers: a goal of its own in the order, sharing these places and
  /// income; its dialog's taps are tapped here.
  HireGoal& Hiring() { return _hiring; }

 private:
  enum class Visit { None, Buy, Upgrade };

  // progress_dialog_taps.cpp
  bool Tappable(Engine::Selectable* s) const;
  bool TapOn(Engine::Selectable* s, glm::vec2* at);

  Engine::World& _world;
  ProgressSettings _settings;
  ProgressStats _stats;
  ProgressPlaces _places;
  IncomeMeter _income;
  UpgradeEconomics _economics;
  HireGoal _hiring;
  std::string _sceneName;  ///< the scene the places were found in
  double _nextFind = 0;

  // The current visit.
  Visit _visit = Visit::None;
  Engine::ObjectRef<GroundButtonBuyController> _visitButton;
  int _visitPad = -1;
  bool _onPlace = false;
  double _arrived = 0;
  double _lastChange = 0;
  std::int32_t _lastPrice = 0;
  bool _dialogSeen = false;
  UpgradeOffer _wanted;  ///< the row tapped last, until the next tap checks that it bought a step
  int _wantedSteps = 0;  ///< its steps bought before that tap

  // Dialog taps.
  double _popupSince = -1;
  double _dialogSince = -1;
  double _hireDialogSince = -1;
  double _nextTap = 0;
};

}  // namespace Autopilot
