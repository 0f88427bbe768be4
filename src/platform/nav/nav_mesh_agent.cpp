// NavMeshAgent and the agents' side of NavMeshWorld: registration, placement, the crowd pass.
#include "platform/nav/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_private.h"

namespace Engine {
namespace {

constexpr float kMovedByCode2 = 1e-8f;   ///< squared metres: a transform farther than this from what we wrote was moved
constexpr float kTurnMinSpeed = 0.1f;    ///< m/s below which the agent does not turn
constexpr float kSameTarget2 = 1e-6f;    ///< squared metres: a destination this close is the one already walked to
constexpr float kSeeMargin = 1.0f;       ///< metres beyond their radii within which a walker sees a resting agent
constexpr float kWakeGap = 0.1f;         ///< metres between a walker and a resting agent under which it wakes
constexpr float kWakeSlop = 0.01f;       ///< metres one standing may be in a resting agent without waking it

const char* NameOf(const Component* c) {
  return c->GetGameObject() ? c->GetGameObject()->Name().c_str() : "?";
}

bool CheckValue(const NavMeshAgent* a, const char* field, float v, bool allowZero) {
  if (std::isfinite(v) && (allowZero ? v >= 0 : v > 0)) return true;
  std::fprintf(stderr, "NavMeshAgent '%s': %s %g must be finite and %s; keeping %s\n", NameOf(a), field, v,
               allowZero ? "not negative" : "positive", "the old value");
  return false;
}

bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float Dist(const float* a, const float* b) { return glm::distance(ToGlm(a), ToGlm(b)); }

float PathLength(const float* start, const float* corners, int n) {
  float len = 0;
  const float* prev = start;
  for (int i = 0; i < n; ++i) {
    len += Dist(prev, &corners[i * 3]);
    prev = &corners[i * 3];
  }
  return len;
}

}  // namespace

// --- NavMeshWorld: agents ------------------------------------------------------------

void NavMeshWorld::Register(NavMeshAgent* agent) {
  _agents.push_back(agent);
  if (_impl->Ready()) agent->PlaceAt(agent->GetTransform().Position());
}

void NavMeshWorld::Unregister(NavMeshAgent* agent) {
  agent->RemoveFromCrowd();
  // An agent disabled by an earlier arrival handler of this pass has stopped walking: its
  // arrival is dropped (blanked, not erased, since the list is being walked).
  for (ObjectRef<NavMeshAgent>& r : _impl->arrived)
    if (r.Get() == agent) r = nullptr;
  std::erase(_agents, agent);
}

void NavMeshWorld::PlaceAllAgents() {
  for (NavMeshAgent* a : _agents) {
    a->_crowdIndex = -1;
    a->PlaceAt(a->_updatePosition ? a->GetTransform().Position() : a->_simPos);
  }
}

void NavMeshWorld::Simulate(float dt) {
  Impl& im = *_impl;
  if (!im.Ready()) return;
  // Objects moved by code since the last frame take their agents with them.
  for (NavMeshAgent* a : _agents) {
    if (!a->_updatePosition) continue;
    const glm::vec3 p = a->GetTransform().Position();
    const glm::vec3 d = p - a->_lastWritten;
    if (glm::dot(d, d) <= kMovedByCode2) continue;
    a->RemoveFromCrowd();
    a->PlaceAt(p);
  }
  im.arrived.clear();
  for (NavMeshAgent* a : _agents)
    if (a->_arriveNow && a->_crowdIndex >= 0) a->Arrive();
  if (dt > 0) {
    ParkResting();
    im.crowd->update(dt, nullptr);
    WakeOverlapped();
    dtCrowdAgent* const agents = im.crowd->getEditableAgent(0);  // slot i is agents[i]
    // Back in the crowd before anything else looks at it: a slot left inactive would be
    // taken by the next agent added.
    // The one thing the pass changes on an agent at rest: the time since its last path, which
    // orders the next long path requests (the longest waiting first).
    for (int idx : im.parked) {
      dtCrowdAgent* ag = &agents[idx];
      ag->active = true;
      ag->targetReplanTime += dt;
    }
    for (int idx : im.watched) {
      dtCrowdAgent* ag = &agents[idx];
      ag->state = DT_CROWDAGENT_STATE_WALKING;
      ag->targetReplanTime += dt;
    }
    im.parked.clear();
    im.watched.clear();
  }
  for (NavMeshAgent* a : _agents)
    if (!a->_parked) a->AfterCrowdUpdate(dt);  // a parked agent is where it was, as it was
  // Handlers may disable, destroy or re-target any agent, so they run after the pass.
  for (std::size_t i = 0; i < im.arrived.size(); ++i)
    if (NavMeshAgent* a = im.arrived[i].Get()) a->OnArrived.Invoke();
  im.arrived.clear();
}

void NavMeshWorld::ParkResting() {
  // A standing queue costs the crowd next to nothing while it stands: an agent at rest has no
  // speed to choose, and the pass would only move it when another pushes it. So the pass
  // leaves it out unless something that moves (or may: anything not at rest) is about to run
  // into it. Then it stays in the pass as a fixed obstacle, as it stands: walkers see it as a
  // neighbour, steer round it and are kept out of it by the collision pass, while the crowd
  // passes over its own update (it skips an agent that is not walking), so a walker going by
  // neither moves it nor makes it search for neighbours or avoid anything. One that a walker
  // brushes against or gets into (pressing on, or pressed in by others) wakes and takes part in
  // the next pass in full (WakeOverlapped).
  Impl& im = *_impl;
  im.movers.clear();
  im.watched.clear();
  im.parked.clear();  // here: the agents at rest, of which those left out stay
  dtCrowdAgent* const agents = im.crowd->getEditableAgent(0);  // slot i is agents[i]
  for (NavMeshAgent* a : _agents) {
    a->_parked = false;
    if (a->_crowdIndex < 0) continue;
    const dtCrowdAgent* ag = &agents[a->_crowdIndex];
    a->_passStart = ToGlm(ag->npos);
    if (a->AtRest(*ag)) im.parked.push_back(a->_crowdIndex);
    else im.movers.push_back({ag->npos[0], ag->npos[2], ag->params.radius + kSeeMargin, a->_crowdIndex});
  }
  if (im.parked.empty()) return;
  // Movers in order of x: each agent at rest looks only at those within reach across x.
  std::sort(im.movers.begin(), im.movers.end(), [](const Impl::Mover& a, const Impl::Mover& b) { return a.x < b.x; });
  float farthest = 0;
  for (const Impl::Mover& m : im.movers) farthest = std::max(farthest, m.range);
  std::size_t kept = 0;
  for (const int idx : im.parked) {
    dtCrowdAgent* ag = &agents[idx];
    const float x = ag->npos[0], z = ag->npos[2], own = ag->params.radius, across = farthest + own;
    auto m = std::lower_bound(im.movers.begin(), im.movers.end(), x - across,
                              [](const Impl::Mover& a, float v) { return a.x < v; });
    bool seen = false;
    for (; m != im.movers.end() && m->x < x + across; ++m) {
      const float dx = m->x - x, dz = m->z - z, reach = m->range + own;
      if (dx * dx + dz * dz < reach * reach) {
        seen = true;
        break;
      }
    }
    static_cast<NavMeshAgent*>(ag->params.userData)->_parked = true;
    if (seen) {
      ag->state = DT_CROWDAGENT_STATE_INVALID;
      im.watched.push_back(idx);
      continue;
    }
    ag->active = false;
    im.parked[kept++] = idx;
  }
  im.parked.resize(kept);
}

void NavMeshWorld::WakeOverlapped() {
  // A fixed obstacle that a walker of the pass ended up in or against (closer than kWakeGap)
  // takes part in the next pass in full, so that it gives way as any agent would (a walker
  // that cannot get round a queue still gets through it). The agents of the pass found their
  // neighbours, the fixed ones among them, at its start; those stay marked until the pass is
  // over. One that does not move itself (pushed, or put there) wakes only those it is in: two
  // standing side by side would otherwise wake each other in turn for ever.
  Impl& im = *_impl;
  const auto still = [](const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; };
  const dtCrowdAgent* const agents = im.crowd->getAgent(0);  // slot i is agents[i]
  for (const Impl::Mover& m : im.movers) {
    const dtCrowdAgent* ag = &agents[m.idx];
    const float gap = still(ag->vel) && still(ag->dvel) ? -kWakeSlop : kWakeGap;
    for (int j = 0; j < ag->nneis; ++j) {
      const dtCrowdAgent* nei = &agents[ag->neis[j].idx];
      if (nei->state != DT_CROWDAGENT_STATE_INVALID || !nei->active) continue;
      const float dx = nei->npos[0] - ag->npos[0], dz = nei->npos[2] - ag->npos[2];
      const float apart = nei->params.radius + ag->params.radius + gap;
      if (dx * dx + dz * dz < apart * apart) static_cast<NavMeshAgent*>(nei->params.userData)->_resting = false;
    }
  }
}

// --- NavMeshAgent ----------------------------------------------------------------------

void NavMeshAgent::OnEnable() {
  _nav = &World::Current().Module<NavMeshWorld>();
  _lastWritten = _simPos = GetTransform().Position();
  if (!_wantsDestination) _destination = _simPos;
  _nav->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (_nav) _nav->Unregister(this);
  _nav = nullptr;
  _wantsDestination = false;
  _arrived = false;
  _arriveNow = false;
}

unsigned char NavMeshAgent::UpdateFlags() const {
  // Obstacle avoidance keeps agents off the mesh's edges; on the last stretch, where the path
  // is clear and speed is low, it would hold them short of a destination by a wall. Separation
  // is left out: it pushes agents metres apart for good, so that neither reaches its spot;
  // avoidance and the crowd's collision pass keep them from overlapping.
  // An agent standing where it was sent (arrived, or with nowhere to go) samples no avoidance
  // until it is sent on again: it has no velocity to choose, and a queue of standing clients
  // would otherwise pay for it every frame. The collision pass still keeps others out of it.
  const bool steering = Walking() && !_finalApproach;
  return DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
         (steering ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
}

float NavMeshAgent::QueryRange() const {
  // Walking, the agent looks well ahead for others to steer round. Standing, it only needs the
  // ones close enough to touch it, for the collision pass (avoidance and separation are off):
  // a short range keeps its neighbour search small without changing what it touches.
  return Walking() ? std::max(_radius * 12.0f, 2.0f) : std::max(_radius * 4.0f, 1.5f);
}

bool NavMeshAgent::SamplesAvoidance() const {
  if (_crowdIndex < 0 || !_nav) return false;
  return (_nav->GetImpl().crowd->getAgent(_crowdIndex)->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
}

void NavMeshAgent::RefreshFlags() {
  if (_crowdIndex < 0 || !_nav) return;
  const dtCrowdAgentParams& p = _nav->GetImpl().crowd->getAgent(_crowdIndex)->params;
  if (p.updateFlags != UpdateFlags() || p.collisionQueryRange != QueryRange()) PushParams();
}

void NavMeshAgent::PushParams() {
  _resting = false;  // a new size or speed may move it: it takes part in the next pass
  if (_crowdIndex < 0 || !_nav) return;
  dtCrowd* crowd = _nav->GetImpl().crowd;
  dtCrowdAgentParams p = crowd->getAgent(_crowdIndex)->params;
  p.radius = _radius;
  p.height = _height;
  p.maxAcceleration = _acceleration;
  p.maxSpeed = _stopped ? 0.0f : _speed;
  p.collisionQueryRange = QueryRange();
  p.pathOptimizationRange = std::max(_radius * 30.0f, 5.0f);
  p.updateFlags = UpdateFlags();
  crowd->updateAgentParameters(_crowdIndex, &p);
}

bool NavMeshAgent::PlaceAt(glm::vec3 p) {
  _lastWritten = _simPos = p;
  _resting = _parked = false;
  if (!_nav || !_nav->GetImpl().Ready()) return false;
  NavMeshWorld::Impl& im = _nav->GetImpl();
  dtPolyRef ref = 0;
  glm::vec3 onMesh;
  if (!im.Nearest(p, glm::vec3(kPlacementDistance), kPlacementDistance, &ref, &onMesh)) return false;
  dtCrowdAgentParams params{};
  params.radius = _radius;
  params.height = _height;
  params.maxAcceleration = _acceleration;
  params.maxSpeed = _stopped ? 0.0f : _speed;
  params.collisionQueryRange = QueryRange();
  params.pathOptimizationRange = std::max(_radius * 30.0f, 5.0f);
  params.separationWeight = 2.0f;
  _finalApproach = false;
  params.updateFlags = UpdateFlags();
  params.obstacleAvoidanceType = 2;
  params.queryFilterType = 0;
  params.userData = this;
  const int idx = im.crowd->addAgent(&onMesh.x, &params);
  if (idx < 0) {
    if (!_warnedFull)
      std::fprintf(stderr, "NavMeshAgent '%s': the crowd is full (%d agents); this one stands still\n", NameOf(this),
                   NavMeshWorld::kMaxAgents);
    _warnedFull = true;
    return false;
  }
  _crowdIndex = idx;
  _simPos = onMesh;
  if (_updatePosition) {
    GetTransform().SetPosition(onMesh);
    _lastWritten = GetTransform().Position();
  }
  if (_wantsDestination && !_arrived) RequestDestination();
  return true;
}

void NavMeshAgent::RemoveFromCrowd() {
  _resting = _parked = false;
  if (_crowdIndex >= 0 && _nav && _nav->GetImpl().crowd) _nav->GetImpl().crowd->removeAgent(_crowdIndex);
  _crowdIndex = -1;
}

bool NavMeshAgent::RequestDestination() {
  NavMeshWorld::Impl& im = _nav->GetImpl();
  dtPolyRef ref = 0;
  glm::vec3 target;
  if (!im.Nearest(_destination, glm::vec3(kDestinationDistance), kDestinationDistance, &ref, &target)) {
    // Nowhere to go: stand still rather than walk on to an older destination.
    im.crowd->resetMoveTarget(_crowdIndex);
    dtCrowdAgent* ag = im.crowd->getEditableAgent(_crowdIndex);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    _wantsDestination = false;
    _lastStatus = NavMeshPathStatus::PathInvalid;
    RefreshFlags();
    return false;
  }
  _targetRef = ref;
  _finalApproach = false;
  RefreshFlags();  // walking again: steer round others
  // Already there (in reach, nothing in between): stop before the crowd moves it on.
  const dtCrowdAgent* ag = im.crowd->getAgent(_crowdIndex);
  if (glm::distance(ToGlm(ag->npos), target) <= _stoppingDistance + kArrivalTolerance) {
    float t = 0, normal[3];
    dtPolyRef visited[8];
    int nvisited = 0;
    const dtPolyRef from = ag->corridor.getFirstPoly();
    if (from && dtStatusSucceed(im.query->raycast(from, ag->npos, &target.x, &im.filter, &t, normal, visited,
                                                  &nvisited, 8)) &&
        t >= 1.0f) {
      im.crowd->resetMoveTarget(_crowdIndex);
      _arriveNow = true;
      _lastStatus = NavMeshPathStatus::PathComplete;
      return true;
    }
  }
  return im.crowd->requestMoveTarget(_crowdIndex, ref, &target.x);
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    std::fprintf(stderr, "NavMeshAgent '%s': destination must be finite; ignored\n", NameOf(this));
    return false;
  }
  // Asking again for the destination already being walked to keeps the path as it is.
  const glm::vec3 d = target - _destination;
  if (_wantsDestination && !_arrived && glm::dot(d, d) <= kSameTarget2 && (HasPath() || PathPending())) return true;
  _destination = target;
  _wantsDestination = true;
  _arrived = false;
  if (!IsOnNavMesh()) return false;
  return RequestDestination();
}

void NavMeshAgent::ResetPath() {
  _wantsDestination = false;
  _arrived = false;
  _arriveNow = false;
  if (!IsOnNavMesh()) return;
  dtCrowd* crowd = _nav->GetImpl().crowd;
  crowd->resetMoveTarget(_crowdIndex);
  // The crowd keeps the last steering otherwise; clearing it lets the agent slow to a stop.
  dtCrowdAgent* ag = crowd->getEditableAgent(_crowdIndex);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  _finalApproach = false;
  RefreshFlags();
}

bool NavMeshAgent::Warp(glm::vec3 position) {
  if (!_nav || !_nav->GetImpl().Ready()) return false;
  if (!_nav->GetImpl().Nearest(position, glm::vec3(kPlacementDistance), kPlacementDistance, nullptr, nullptr))
    return false;
  RemoveFromCrowd();
  _wantsDestination = false;
  _arrived = false;
  _arriveNow = false;
  _destination = position;
  return PlaceAt(position);
}

void NavMeshAgent::Arrive() {
  dtCrowd* crowd = _nav->GetImpl().crowd;
  crowd->resetMoveTarget(_crowdIndex);
  dtCrowdAgent* ag = crowd->getEditableAgent(_crowdIndex);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  _arrived = true;
  _arriveNow = false;
  _wantsDestination = false;
  _finalApproach = false;
  RefreshFlags();  // standing: no avoidance until sent on
  _nav->GetImpl().arrived.push_back(this);
}

bool NavMeshAgent::AtRest(const dtCrowdAgent& ag) const {
  return _resting && !_arriveNow && !Walking() && ag.state == DT_CROWDAGENT_STATE_WALKING &&
         ag.targetState == DT_CROWDAGENT_TARGET_NONE;
}

void NavMeshAgent::AfterCrowdUpdate(float dt) {
  if (_crowdIndex < 0 || _parked) return;
  NavMeshWorld::Impl& im = _nav->GetImpl();
  const dtCrowdAgent* ag = im.crowd->getAgent(_crowdIndex);
  if (dt > 0) {
    const auto still = [](const float* v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; };
    _resting = !_arriveNow && !Walking() && ag->targetState == DT_CROWDAGENT_TARGET_NONE && still(ag->vel) &&
               still(ag->dvel) && still(ag->nvel) && ToGlm(ag->npos) == _passStart;
  }
  if (_wantsDestination && !_arrived) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      const bool partial = ag->partial || ag->corridor.getLastPoly() != ag->targetRef;
      _lastStatus = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
      // The crowd's corners reach the end of the path when it is near; only then can we be there.
      const float limit = _stoppingDistance + kArrivalTolerance;
      float rest;
      if (ag->ncorners == 0) {
        rest = Dist(ag->npos, ag->corridor.getTarget());
      } else {
        rest = PathLength(ag->npos, ag->cornerVerts, ag->ncorners);
        if (rest <= limit && !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) rest = RemainingDistance();
      }
      if (rest <= limit) {
        Arrive();
      } else if (!_finalApproach && rest < std::max(2.0f * _radius, limit)) {
        _finalApproach = true;
        RefreshFlags();
      } else if (_finalApproach && rest > std::max(4.0f * _radius, 2.0f * limit)) {
        _finalApproach = false;  // pushed back or re-routed: steer around things again
        RefreshFlags();
      }
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      _lastStatus = NavMeshPathStatus::PathInvalid;
      _wantsDestination = false;
      RefreshFlags();
    }
  }
  WriteTransform(dt);
}

void NavMeshAgent::WriteTransform(float dt) {
  const dtCrowdAgent* ag = _nav->GetImpl().crowd->getAgent(_crowdIndex);
  _simPos = ToGlm(ag->npos);
  if (!_updatePosition && !_updateRotation) return;
  Transform& t = GetTransform();
  if (_updatePosition) {
    // A standing agent leaves its object (and everything under it) untouched.
    if (t.Position() != _simPos) t.SetPosition(_simPos);
    _lastWritten = t.Position();
  }
  if (!_updateRotation || dt <= 0 || _angularSpeed <= 0) return;
  glm::vec2 dir(ag->vel[0], ag->vel[2]);
  if (glm::length(dir) < kTurnMinSpeed) dir = glm::vec2(ag->dvel[0], ag->dvel[2]);
  if (glm::length(dir) < kTurnMinSpeed) return;
  const glm::vec3 f = t.Forward();
  const float current = (std::fabs(f.x) + std::fabs(f.z) > 1e-6f) ? std::atan2(f.x, f.z) : 0.0f;
  float delta = std::atan2(dir.x, dir.y) - current;
  delta = std::remainder(delta, 2.0f * glm::pi<float>());
  const float step = glm::radians(_angularSpeed) * dt;
  delta = std::clamp(delta, -step, step);
  t.SetRotation(glm::angleAxis(current + delta, glm::vec3(0, 1, 0)));
}

// --- parameters ------------------------------------------------------------------------

void NavMeshAgent::SetSpeed(float v) {
  if (!CheckValue(this, "speed", v, true)) return;
  _speed = v;
  PushParams();
}

void NavMeshAgent::SetAcceleration(float v) {
  if (!CheckValue(this, "acceleration", v, true)) return;
  _acceleration = v;
  PushParams();
}

void NavMeshAgent::SetAngularSpeed(float v) {
  if (!CheckValue(this, "angular speed", v, true)) return;
  _angularSpeed = v;
}

void NavMeshAgent::SetStoppingDistance(float v) {
  if (!CheckValue(this, "stopping distance", v, true)) return;
  _stoppingDistance = v;
}

void NavMeshAgent::SetRadius(float v) {
  if (!CheckValue(this, "radius", v, false)) return;
  _radius = v;
  PushParams();
}

void NavMeshAgent::SetHeight(float v) {
  if (!CheckValue(this, "height", v, false)) return;
  _height = v;
  PushParams();
}

void NavMeshAgent::SetStopped(bool stopped) {
  _stopped = stopped;
  PushParams();
}

void NavMeshAgent::SetUpdatePosition(bool on) {
  if (on == _updatePosition) return;
  _updatePosition = on;
  // The object catches up with the simulation at the next pass rather than dragging the agent back.
  if (on) _lastWritten = GetTransform().Position();
}

// --- state -------------------------------------------------------------------------------

bool NavMeshAgent::IsOnNavMesh() const {
  if (_crowdIndex < 0 || !_nav || !_nav->GetImpl().crowd) return false;
  return _nav->GetImpl().crowd->getAgent(_crowdIndex)->state == DT_CROWDAGENT_STATE_WALKING;
}

glm::vec3 NavMeshAgent::Velocity() const {
  if (!IsOnNavMesh()) return glm::vec3(0);
  return ToGlm(_nav->GetImpl().crowd->getAgent(_crowdIndex)->vel);
}

glm::vec3 NavMeshAgent::DesiredVelocity() const {
  if (!IsOnNavMesh()) return glm::vec3(0);
  return ToGlm(_nav->GetImpl().crowd->getAgent(_crowdIndex)->nvel);
}

glm::vec3 NavMeshAgent::NextPosition() const {
  if (IsOnNavMesh()) return ToGlm(_nav->GetImpl().crowd->getAgent(_crowdIndex)->npos);
  return _updatePosition ? GetTransform().Position() : _simPos;
}

bool NavMeshAgent::PathPending() const {
  if (!_wantsDestination || !IsOnNavMesh()) return false;
  return Pending(_nav->GetImpl().crowd->getAgent(_crowdIndex)->targetState);
}

bool NavMeshAgent::HasPath() const {
  if (!_wantsDestination || _arrived || !IsOnNavMesh()) return false;
  const dtCrowdAgent* ag = _nav->GetImpl().crowd->getAgent(_crowdIndex);
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
  if (!IsOnNavMesh()) return NavMeshPathStatus::PathInvalid;
  if (HasPath()) {
    const dtCrowdAgent* ag = _nav->GetImpl().crowd->getAgent(_crowdIndex);
    const bool partial = ag->partial || ag->corridor.getLastPoly() != ag->targetRef;
    return partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  }
  return _lastStatus;
}

void NavMeshAgent::GetPathCorners(std::vector<glm::vec3>& corners) const {
  corners.clear();
  if (!HasPath()) return;
  const NavMeshWorld::Impl& im = _nav->GetImpl();
  const dtCrowdAgent* ag = im.crowd->getAgent(_crowdIndex);
  float buf[NavMeshWorld::Impl::kMaxPathCorners * 3];
  const int n = im.Straight(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                            buf, NavMeshWorld::Impl::kMaxPathCorners);
  for (int i = 0; i < n; ++i) corners.push_back(ToGlm(&buf[i * 3]));
}

float NavMeshAgent::RemainingDistance() const {
  if (HasPath()) {
    const NavMeshWorld::Impl& im = _nav->GetImpl();
    const dtCrowdAgent* ag = im.crowd->getAgent(_crowdIndex);
    float buf[NavMeshWorld::Impl::kMaxPathCorners * 3];
    const int n = im.Straight(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                              ag->corridor.getPathCount(), buf, NavMeshWorld::Impl::kMaxPathCorners);
    // Straight paths start at the agent itself.
    return n > 0 ? PathLength(ag->npos, buf, n) : Dist(ag->npos, ag->corridor.getTarget());
  }
  // No path yet (pending or waiting to be placed): as the crow flies, never a false arrival.
  if (_wantsDestination) return glm::distance(NextPosition(), _destination);
  return 0.0f;
}

}  // namespace Engine
