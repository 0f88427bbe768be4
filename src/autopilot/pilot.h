#pragma once
// The autopilot: plays the factory as a person would, with one thumb on the on-screen joystick
// and a tap on the HUD's buttons. It reads the game only to decide where to go; every effect on
// the game goes through injected pointer input.
//
//   Autopilot::Pilot pilot(world);
//   while (running) { pilot.Tick(); world.Step(dt); }
//
// Each decision (a few times a second) picks one goal, in this order:
//   1. a tool is carried and a machine is broken: bring it there;
//   2. a shop's parking row is full (its line waits) and clients queue: sell;
//   3. parts are carried that a bunker or tank takes now: bring them to the emptiest such one;
//   4. a machine is broken and there is room on the stack: fetch a tool;
//   5. a money pile is nearly full (payments wait): collect it;
//   6. products are parked and clients queue: sell;
//   7. a bunker or tank has room: fetch its parts from a stock, the emptiest one first;
//   8. a money pile is worth the walk (half full, or a few steps away): collect it;
//   9. what is carried is of no use to any station for a while: drop it.
// Between 1 and 2 come the progress goals (progress_goals.h): the next line's buy button once
// the coins pay it off, an upgrade pad when an upgrade pays back; and whenever the new-production
// popup or the upgrade dialog shows, its buttons are tapped before anything else.
// Walking follows the navigation mesh when the level has one, with a side-step when stuck.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/progress_goals.h"
#include "autopilot/scene_view.h"
#include "platform/device/random.h"

namespace Engine {
class World;
}

namespace Autopilot {

/// What the pilot did, for reports and tests.
struct PilotStats {
  int loads = 0;       ///< stops at a stock pad that gave items
  int deliveries = 0;  ///< stops at a drop zone that took items
  int repairs = 0;     ///< tools handed to broken machines
  int drops = 0;       ///< presses of the drop button
  int sellVisits = 0;     ///< walks to a sell zone (the shop sells as the worker steps on)
  int collectVisits = 0;  ///< walks to a money pile
};

struct PilotSettings {
  float decisionPeriod = 0.2f;     ///< seconds between two decisions
  float refreshPeriod = 4.0f;      ///< seconds between two walks of the scene (new stations show up then)
  float arriveRadius = 0.3f;       ///< metres from a place's centre that count as on it
  float cornerRadius = 0.45f;      ///< metres from a path corner at which the next one is taken
  float stuckSeconds = 1.2f;       ///< seconds of little progress before a side-step
  float sideStepSeconds = 0.5f;    ///< seconds of a side-step
  float loadPatience = 3.0f;       ///< seconds on a pad without a new item before leaving it
  float unloadPatience = 2.0f;     ///< seconds on a zone without handing an item over
  float uselessSeconds = 8.0f;     ///< seconds a carried kind has nowhere to go before a drop
  /// Weight of a metre of walking against a station's fill (an empty station scores 0, a full
  /// one 40) when choosing the next station: low enough that a far line standing empty is
  /// served before a near line's half-full bunker.
  float distanceWeight = 0.4f;
  /// A station that stands empty gains a point per second it has stood so (up to this many),
  /// so that a far line left empty is served before the near stations that keep running dry.
  float starvingCap = 40.0f;
  float sellPatience = 4.0f;       ///< seconds in a sell zone without a sale before leaving it
  float collectPatience = 1.0f;    ///< seconds on a money zone without taking a note
  float nearPile = 4.0f;           ///< metres within which any money on a pile is worth the steps
  float thumbY = 0.75f;            ///< where the thumb goes down, fraction of the screen height
  ProgressSettings progress;       ///< buying lines and upgrades
};

class Pilot {
 public:
  explicit Pilot(Engine::World& world, std::uint64_t seed = 1, const PilotSettings& settings = {});
  /// Looks at the game and moves the thumb for the coming frame. Call once before each step.
  void Tick();

  const PilotStats& Stats() const { return _stats; }
  ProgressStats Progress() const { return _progress.Stats(); }

 private:
  /// StepOff: a zone hands items over only to an actor that walks onto it while its unloader is
  /// idle, so a visit that handed nothing over walks off the zone before coming back.
  enum class Goal { None, LoadAt, UnloadAt, RepairAt, SellAt, CollectAt, Drop, StepOff, Progress };

  void Decide();
  bool ChooseRepairDelivery();
  bool ChooseProgress();
  bool ChooseDelivery();
  bool ChooseToolFetch();
  bool ChooseFetch();
  bool ChooseDrop();
  /// `blocked`: only a shop whose row is full, so that its line stands still.
  bool ChooseSell(bool blocked);
  /// `urgent`: only a pile nearly full, on which the clients' payments wait.
  bool ChooseCollect(bool urgent);
  /// Heads for `place` of shop `index` with `goal`, `count` its sellable products or notes now;
  /// a visit to a shop not already the goal counts in `visits`.
  void GoToShop(Goal goal, int index, glm::vec3 place, int count, int& visits);
  const ShopPlace* GoalShop() const;
  void Work();
  void WorkOnPlace();
  void StepOffPlace(glm::vec3 place);
  /// Remembers since when each zone has stood empty.
  void NoteEmptyZones();
  float Starving(const ZonePlace& z) const;
  void Steer(glm::vec3 target);
  void ReleaseThumb();
  void TapDropButton();
  void PlanPath(glm::vec3 target);
  glm::vec2 ScreenDirection(glm::vec3 worldDir) const;

  int Carried(GameItemsType type) const;
  int CarriedTotal() const;
  int Capacity() const;
  bool AnyBroken() const;
  float PathLength(glm::vec3 from, glm::vec3 to) const;

  Engine::World& _world;
  PilotSettings _settings;
  Engine::Random _random;
  SceneView _view;
  PilotStats _stats;
  ProgressGoals _progress;

  Goal _goal = Goal::None;
  glm::vec3 _target{0.0f};
  GameItemsType _goalType = GameItemsType::PaintBicycle;
  int _goalIndex = -1;  ///< index into the view's pads, zones or repairs

  // Steering.
  std::vector<glm::vec3> _path;
  std::size_t _corner = 0;
  glm::vec3 _pathTarget{1e9f};
  double _pathTime = -1e9;
  bool _thumbDown = false;
  glm::vec2 _thumb{0.0f};
  glm::vec3 _progressFrom{0.0f};
  double _progressTime = 0;
  double _sideStepUntil = -1;
  glm::vec2 _sideStep{0.0f};
  int _tapFrames = 0;
  glm::vec2 _tapAt{0.0f};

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
  double _uselessSince[16] = {};
  struct EmptySince {
    const void* zone = nullptr;  ///< identity only, never dereferenced
    double since = -1;           ///< game time the zone was first seen empty; -1 = not empty
  };
  std::array<EmptySince, 64> _emptySince{};
};

}  // namespace Autopilot
