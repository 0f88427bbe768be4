#include "autopilot/path_follower.h"

#include <algorithm>

#include "autopilot/floor.h"
#include "platform/device/random.h"
#include "platform/nav/nav_mesh.h"

namespace Autopilot {

namespace {
constexpr std::size_t kMaxPathCorners = 64;
constexpr float kReplanSeconds = 2.0f;  // a path stays good on a floor whose obstacles stand still
constexpr float kProgressMetres = 0.35f;  // a move this far counts as progress
constexpr float kSlowDownMetres = 1.2f;   // the stick eases off over the last stretch
constexpr float kSlowestPush = 0.35f;     // the least push of the stick while easing off

}  // namespace

PathFollower::PathFollower(const PilotSettings& settings, Engine::Random& random) : _settings(settings), _random(random) {
  _path.reserve(kMaxPathCorners + 1);
}

void PathFollower::Plan(const Engine::NavMeshWorld* nav, glm::vec3 at, glm::vec3 target, double now) {
  _path.clear();
  _corner = 0;
  _pathTarget = target;
  _pathTime = now;
  if (nav && nav->IsBuilt()) {
    if (nav->CalculatePath(at, target, _path)) {
      if (_path.size() > kMaxPathCorners) _path.resize(kMaxPathCorners);
      // The last corner is the nearest reachable point; the place itself may lie on carved
      // ground beside an obstacle, so finish on the place.
      _path.push_back(target);
      _corner = 1;
      return;
    }
  }
  _path.push_back(target);
}

bool PathFollower::Toward(const Engine::NavMeshWorld* nav, glm::vec3 at, glm::vec3 target, double now,
                          glm::vec3* direction, float* deflection) {
  if (FlatDistance(_pathTarget, target) > 0.05f || now - _pathTime > kReplanSeconds || _path.empty())
    Plan(nav, at, target, now);
  while (_corner + 1 < _path.size() && FlatDistance(at, _path[_corner]) < _settings.cornerRadius) ++_corner;
  glm::vec3 toward = Flat(_path[std::min(_corner, _path.size() - 1)] - at);

  // Stuck against something: step aside for a moment, then go on.
  if (FlatDistance(at, _progressFrom) > kProgressMetres) {
    _progressFrom = at;
    _progressTime = now;
  } else if (now - _progressTime > _settings.stuckSeconds && now >= _sideStepUntil) {
    const float side = _random.Value() < 0.5f ? -1.0f : 1.0f;
    const glm::vec3 f = glm::length(toward) > 1e-4f ? glm::normalize(toward) : glm::vec3(0, 0, 1);
    _sideStep = glm::vec2(-f.z, f.x) * side - glm::vec2(f.x, f.z) * 0.5f;
    _sideStepUntil = now + _settings.sideStepSeconds;
    _progressTime = now;
    _pathTime = -1e9;  // plan anew afterwards
  }
  if (now < _sideStepUntil) toward = glm::vec3(_sideStep.x, 0.0f, _sideStep.y);
  if (glm::length(toward) < 1e-4f) return false;

  *direction = toward;
  *deflection = std::clamp(FlatDistance(at, target) / kSlowDownMetres, kSlowestPush, 1.0f);
  return true;
}

}  // namespace Autopilot
