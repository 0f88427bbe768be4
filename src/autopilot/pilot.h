#pragma once
// The autopilot: plays the factory as a person would, with one thumb on the on-screen joystick
// and a tap on the HUD's buttons. It reads the game only to decide where to go; every effect on
// the game goes through injected pointer input (thumb.h).
//
//   Autopilot::Pilot pilot(world);
//   while (running) { pilot.Tick(); world.Step(dt); }
//
// Its parts, each in its own file:
//   scene_view.h     the level's places, found by component type;
//   situation.h      what the pilot sees at a decision, as plain numbers;
//   goal_order.h     the rule of play: which goal comes first (goal_rules.h holds each goal);
//   progress_goals.h buying lines and upgrades, and the taps in their dialogs;
//   path_follower.h  walking along the navigation mesh, with a side-step when stuck;
//   thumb.h          the finger on the joystick and the taps;
//   pilot_on_place.cpp  the patience on a place: when a visit is over, and stepping off.
// Settings with their units: pilot_settings.h; what it did: pilot_stats.h.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "autopilot/arrow_goal.h"
#include "autopilot/goal_order.h"
#include "autopilot/path_follower.h"
#include "autopilot/pilot_settings.h"
#include "autopilot/pilot_stats.h"
#include "autopilot/progress_goals.h"
#include "autopilot/scene_view.h"
#include "autopilot/situation.h"
#include "autopilot/thumb.h"
#include "platform/device/random.h"

namespace Engine {
class World;
}

namespace Autopilot {

class Pilot {
 public:
  explicit Pilot(Engine::World& world, std::uint64_t seed = 1, const PilotSettings& settings = {});
  /// Looks at the game and moves the thumb for the coming frame. Call once before each step.
  void Tick();

  const PilotStats& Stats() const { return _stats; }
  ProgressStats Progress() const { return _progress.Stats(); }

 private:
  void Decide();
  /// Takes on the goal `choice` names (a walk to a shop not already the goal counts a visit).
  void Adopt(const GoalChoice& choice);
  const ShopPlace* GoalShop() const;

  // pilot_on_place.cpp: walking to the goal's place, and the patience once on it.
  void Work();
  void WorkOnPlace();
  void StepOffPlace(glm::vec3 place);
  void TapDropButton();

  int Carried(GameItemsType type) const;
  int CarriedTotal() const;
  int Capacity() const;

  Engine::World& _world;
  PilotSettings _settings;
  Engine::Random _random;
  SceneView _view;
  PilotStats _stats;
  ProgressGoals _progress;
  ArrowGoal _arrow;
  Thumb _thumb;
  PathFollower _walk;
  Situation _situation;
  EmptyStationClock _emptyStations;
  CargoClock _cargo;

  // The goal.
  Goal _goal = Goal::None;
  glm::vec3 _target{0.0f};
  GameItemsType _goalType = GameItemsType::PaintBicycle;
  int _goalIndex = -1;          ///< index into the view's pads, zones, repairs or shops
  ProgressPlace _goalPlace;     ///< a progress goal's place
  PlaceGoal* _placeGoal = nullptr;  ///< the goal that runs the visit at `_goalPlace`

  // On a place.
  bool _onPlace = false;
  double _lastChange = 0;
  int _lastCount = 0;
  int _arrivalCount = 0;
  double _stepOffUntil = 0;
  int _shopCount = 0;  ///< on a shop visit: products sellable, or notes on the pile, when last looked
  int _toolsCarried = 0;  ///< tools carried at the last frame, to count those handed over

  double _nextDecision = 0;
  double _nextRefresh = 0;
  std::string _sceneName;
};

}  // namespace Autopilot
