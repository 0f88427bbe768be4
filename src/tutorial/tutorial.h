#pragma once
// The tutorial director on the first line: starts the guided sequences at their moments,
// numbers them, and posts the start and end of each on the bus (the publisher bridge reports
// them).
//
//   main sequence   the line's first activation (its first production popup closed): after a
//                   short delay each step of `_steps` in order, numbered from 0 (start n, end n);
//   pay             the line's first product in its warehouse: start n (no end, the number
//                   stays), the pay step, then after 1 s the build message: start n, the number
//                   goes up; closing the message posts end n+1 and the number goes up again;
//   full parking    a parking row full while FullParkTutorialDone is unset: start n, the step,
//                   the flag set, end n, the number goes up;
//   repair          started only by a scene binding: start n, the step, end n.
//
// Sequences may overlap; they share the arrow, the pointer and the number. The arrow points at
// the target of the guide started last of those still running. The main sequence plays once:
// when it is done the player record keeps it so, and a later first activation (a line bought
// again after the record was kept) does not replay it.
//
// A player who left before it was played through (the line's first production popup still
// open, or a step under way) finds it again: on a line restored open at level start, with the
// record not kept as done and the factory still where the sequence begins (the line's stage
// current, not done, nothing built on it yet), the main sequence starts from its first step
// once the line has risen and nothing holds the joystick (a dialog, a popup, a help camera);
// the pay step follows the line's next product into the warehouse as it would have.
#include <array>
#include <memory>

#include <glm/vec3.hpp>

#include "factory/assembly_line.h"
#include "framework/events.h"
#include "platform/core/component.h"
#include "platform/tasks/task.h"
#include "tutorial/tutorial_step.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace GameFramework {
class GameDataBase;
class PlayerData;
class Player;
}  // namespace GameFramework
namespace GameUI {
class GameUIPresenter;
}

namespace Tutorials {

class FullParkZoneTutorial;

class Tutorial : public Engine::Component, public ILineTutorial {
 public:
  GameFramework::Player* _player = nullptr;
  std::vector<TutorialStep*> _steps;  ///< the main sequence, in order
  TutorialStep* _pay = nullptr;
  TutorialStep* _repair = nullptr;
  FullParkZoneTutorial* _fullPark = nullptr;
  Engine::GameObject* _targetArrow = nullptr;    ///< over the place to go
  Engine::GameObject* _targetPointer = nullptr;  ///< at the worker's feet, toward the place
  AssemblyLine* _assemblyLine = nullptr;         ///< its first product starts the pay step
  float _startDelay = 0.5f;                      ///< seconds before the first main step

  GameFramework::Player* Player() const { return _player; }
  Engine::GameObject* TargetArrow() const { return _targetArrow; }
  Engine::GameObject* TargetPointer() const { return _targetPointer; }

  void StartTutorial() override;
  void PayTutorial();
  void FullParkZone(Engine::Transform* target);
  void StartRepairMoveTutor();
  void ParkZoneProductsCount(const GameFramework::EventPtr& e);

  /// The number the next sequence gets.
  int TutorialNumber() const { return _tutorialNumber; }
  /// The name of the step (or "BuildMessage") running last started, or "none".
  const char* RunningName() const;
  bool MainDone() const;
  bool FullParkDone() const;
  /// Whether the factory stands where the main sequence begins: the stage of the line is the
  /// current one, not done, with no product built on it yet.
  bool FactoryAtSequenceStart() const;
  /// Whether the main sequence waits to start on a line restored open (see above).
  bool ResumeWaiting() const { return _resumeWaiting; }

  // The guides' board (used by the steps): the arrow over the last started guide's target.
  int BeginGuide(glm::vec3 target);
  void EndGuide(int id);
  /// Whether guide `id` is the one the arrow and the pointer show.
  bool GuideShown(int id) const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::Task MainSequence();
  Engine::Task ResumeWhenFree();
  bool JoystickHeld() const;
  Engine::Task PayProc();
  Engine::Task BuildMessageProc();
  Engine::Task FullParkProc(Engine::Transform* target);
  Engine::Task RepairProc();
  void PostStart(int number);
  void PostEnd(int number);
  void Running(const char* name, bool on);
  void ShowTopGuide();
  void ResolveServices();

  GameFramework::Events* _events = nullptr;
  GameUI::GameUIPresenter* _uiPresenter = nullptr;
  GameFramework::PlayerData* _playerData = nullptr;
  GameFramework::GameDataBase* _dataBase = nullptr;
  int _tutorialNumber = 0;
  bool _parkSubscribed = false;
  bool _paySubscribed = false;
  bool _fullParkRunning = false;
  bool _mainRunning = false;
  bool _resumeWaiting = false;
  std::size_t _payLink = 0;
  std::weak_ptr<const void> _payLife;  ///< the line's signal, while it exists

  static constexpr int kMaxRunning = 8;
  std::array<const char*, kMaxRunning> _running{};
  struct Guide {
    int id = 0;
    glm::vec3 target{0.0f};
  };
  std::array<Guide, kMaxRunning> _guides{};
  int _guideCount = 0;
  int _nextGuideId = 1;
};

/// The arrow's look in motion: it bobs over its place and pulses, so it reads from afar.
class TargetArrowMotion : public Engine::Component {
 public:
  Engine::Transform* _visual = nullptr;  ///< the child that moves; the object itself stays on the target
  float _bobHeight = 0.35f;              ///< metres up and down
  float _bobPeriod = 0.9f;               ///< seconds of one bob
  float _pulse = 0.18f;                  ///< share of the size it grows by at the pulse's top
  glm::vec3 _baseScale{1.0f};
  float _baseHeight = 0.0f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  float _time = 0.0f;
};

}  // namespace Tutorials
