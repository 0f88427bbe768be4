/*
 * Turns the tutorial's arrow and build message into a place to stand on and a button to tap. Both
 * are looked up in the world at most once per kLookPeriod while either is missing, then kept as
 * references. Choose starts a visit and VisitDone times and ends it, sharing _visiting,
 * _visitSince and _chosen; the message has its own clock in _messageSince.
 */
#include "autopilot/arrow_goal.h"

#include "autopilot/floor.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "tutorial/tutorial.h"
#include "ui/dialogs.h"

namespace Autopilot {

namespace {
constexpr double kLookPeriod = 1.0;    // seconds between looks for an arrow or a message not found
constexpr float kMovedMetres = 0.05f;  // the arrow stands over another place
}  // namespace

Engine::GameObject* ArrowGoal::Arrow() {
  const double now = _world.TimeSinceStart();
  if ((!_arrow || !_message) && now >= _nextLook) {
    _nextLook = now + kLookPeriod;
    if (!_arrow)
      if (auto* motion = _world.FindObjectOfType<Tutorials::TargetArrowMotion>(true)) _arrow = motion->GetGameObject();
    // One timer serves both lookups, so a missing message also delays the next look for the arrow.
    if (!_message) _message = _world.FindObjectOfType<GameUI::BuildTutorial>(true);
  }
  return _arrow.Get();
}

GameUI::BuildTutorial* ArrowGoal::Message() {
  Arrow();
  return _message.Get();
}

bool ArrowGoal::Choose(glm::vec3, glm::vec3* target, ProgressPlace* place) {
  Engine::GameObject* arrow = Arrow();
  if (!arrow || !arrow->ActiveInHierarchy()) return false;
  const glm::vec3 at = arrow->GetTransform().Position();
  // A new visit starts after the last one ended or when the arrow has moved over 5 cm since the
  // previous call. The raised count gives the place a new identity: an arrow going from its first
  // place to another changes index 1 to 2.
  if (!_visiting || FlatDistance(at, _chosen) > kMovedMetres) {
    _visiting = true;
    _visitSince = -1;
    ++_arrowsFollowed;
  }
  _chosen = at;
  *target = at;
  *place = {ProgressPlace::Kind::Arrow, _arrowsFollowed};
  return true;
}

bool ArrowGoal::VisitDone(bool* stepOff) {
  *stepOff = false;
  const double now = _world.TimeSinceStart();
  // The clock starts at the first call on the place, not when it was chosen, so the walk costs no
  // patience: standing from 10.0 ends the visit at 12.0.
  if (_visitSince < 0) _visitSince = now;
  Engine::GameObject* arrow = Arrow();
  const bool gone = !arrow || !arrow->ActiveInHierarchy() || FlatDistance(arrow->GetTransform().Position(), _chosen) > kMovedMetres;
  if (gone || now - _visitSince >= kStandPatience) {
    _visiting = false;  // a new look at the arrow decides what comes next
    return true;
  }
  return false;
}

bool ArrowGoal::MessageShowing() {
  GameUI::BuildTutorial* message = Message();
  const bool showing = message && message->GetGameObject()->ActiveInHierarchy();
  const double now = _world.TimeSinceStart();
  // The first call that sees the message stamps the time, later ones keep it, and a hidden message
  // resets it to -1.
  _messageSince = showing ? (_messageSince < 0 ? now : _messageSince) : -1;
  return showing;
}

bool ArrowGoal::MessageTapDue(glm::vec2* at) {
  if (!MessageShowing() || _world.TimeSinceStart() - _messageSince < kReadSeconds) return false;
  auto* close = _message->GetGameObject()->GetComponentInChildren<Engine::Button>();
  auto* widget = close ? close->GetGameObject()->GetComponent<Engine::Widget>() : nullptr;
  // Declining here leaves the read time running, so the tap comes as soon as the button is
  // interactable.
  if (!widget || !close->IsInteractable()) return false;
  *at = widget->ScreenRect().Center();
  _messageSince = _world.TimeSinceStart();  // tapped: the next tap, if it still shows, after another read
  ++_messagesClosed;
  return true;
}

}  // namespace Autopilot
