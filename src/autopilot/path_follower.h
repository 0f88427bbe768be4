#pragma once
// Walking to a place as a thumb does: the way along the navigation mesh (straight on when the
// level has none), each corner taken in turn, and a side-step when the worker makes no
// progress (pushed against a client, a crate or a corner of a machine).
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "autopilot/pilot_settings.h"

namespace Engine {
class NavMeshWorld;
class Random;
}  // namespace Engine

namespace Autopilot {

class PathFollower {
 public:
  /// `random` draws the side of a side-step; it is the pilot's own stream.
  PathFollower(const PilotSettings& settings, Engine::Random& random);

  /// The way to go from `at` toward `target` at game time `now`, flat (y = 0) and not
  /// normalised, with how far to push the stick (0..1: slower on the last metre so the worker
  /// stops on the place). False when there is no way to push this frame.
  bool Toward(const Engine::NavMeshWorld* nav, glm::vec3 at, glm::vec3 target, double now, glm::vec3* direction,
              float* deflection);

 private:
  void Plan(const Engine::NavMeshWorld* nav, glm::vec3 at, glm::vec3 target, double now);

  const PilotSettings& _settings;
  Engine::Random& _random;
  std::vector<glm::vec3> _path;
  std::size_t _corner = 0;
  glm::vec3 _pathTarget{1e9f};
  double _pathTime = -1e9;
  // Stuck recovery.
  glm::vec3 _progressFrom{0.0f};
  double _progressTime = 0;
  double _sideStepUntil = -1;
  glm::vec2 _sideStep{0.0f};
};

}  // namespace Autopilot
