#pragma once
// Following the tutorial as a first-time player does: while the target arrow shows over a
// place, the worker goes there and stands on it until the arrow moves on or goes; the build
// message is read for a moment and closed with its close button. The arrow is found as a player
// sees it, an object shown in the hall; the tutorial itself is never asked.
#include <glm/glm.hpp>

#include "autopilot/goal_rules.h"
#include "platform/core/object.h"

namespace Engine {
class GameObject;
class World;
}  // namespace Engine
namespace GameUI {
class BuildTutorial;
}

namespace Autopilot {

class ArrowGoal : public PlaceGoal {
 public:
  /// Seconds the build message is read before its close button is tapped.
  static constexpr double kReadSeconds = 1.5;
  /// Seconds on the place with the arrow still over it before the worker steps on it again.
  static constexpr double kStandPatience = 2.0;

  explicit ArrowGoal(Engine::World& world) : _world(world) {}

  bool Choose(glm::vec3 from, glm::vec3* target, ProgressPlace* place) override;
  bool VisitDone(bool* stepOff) override;
  void EndVisit() override { _visiting = false; }

  /// The build message shows and has been read: true with the close button's centre.
  bool MessageTapDue(glm::vec2* at);
  /// Whether the build message shows.
  bool MessageShowing();
  int MessagesClosed() const { return _messagesClosed; }
  int ArrowsFollowed() const { return _arrowsFollowed; }

 private:
  Engine::GameObject* Arrow();
  GameUI::BuildTutorial* Message();

  Engine::World& _world;
  Engine::ObjectRef<Engine::GameObject> _arrow;
  Engine::ObjectRef<GameUI::BuildTutorial> _message;
  double _nextLook = -1;  ///< when to look for the arrow and the message again
  glm::vec3 _chosen{0.0f};
  bool _visiting = false;
  double _visitSince = -1;
  double _messageSince = -1;
  int _messagesClosed = 0;
  int _arrowsFollowed = 0;
};

}  // namespace Autopilot
