#pragma once
// A character that walks on the navigation mesh: one crowd agent of the world's NavMeshWorld
// while the component is enabled and a mesh exists.
//
// Placement. On enable, after a (re)build, and whenever its object is moved by code, the
// agent is put on the nearest point of the mesh within kPlacementDistance; farther away it is
// not on the mesh (IsOnNavMesh() false) and does not move until it is moved or warped close
// enough.
//
// Walking. SetDestination asks the crowd for a path (answered at the next Simulation phase:
// PathPending() until then). The agent accelerates at Acceleration() up to Speed(), slows
// down near the end, steers around other agents and turns its object toward its movement at
// AngularSpeed(). When the rest of its path is no longer than StoppingDistance() (+
// kArrivalTolerance) it stops at once, drops the finished path and raises OnArrived once; a
// destination given where it already stands ends that way at the next pass.
// A partial path (destination unreachable) also ends in OnArrived, at the reachable point
// nearest the destination; PathStatus() then stays PathPartial.
//
// Without a mesh (none built, or the world has no floor) everything is quiet: queries read
// zero or false, and a destination given meanwhile is asked for once the agent is placed.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/nav/nav_mesh.h"

struct dtCrowdAgent;

namespace Engine {

class NavMeshAgent : public Component {
 public:
  static constexpr float kPlacementDistance = 1.0f;   ///< metres an agent may stand off the mesh and still be put on it
  static constexpr float kDestinationDistance = 3.0f; ///< metres a destination may lie off the mesh
  static constexpr float kArrivalTolerance = 0.05f;   ///< metres added to the stopping distance

  NavMeshAgent() = default;

  // --- destination -----------------------------------------------------------------
  /// Walks to the point of the mesh nearest `target`. False when the agent is not on the
  /// mesh (the destination is kept and asked for once it is placed), or when the target is
  /// farther than kDestinationDistance from the mesh (the agent then slows to a stop and its
  /// path status is PathInvalid). Asking again for the destination being walked to changes nothing.
  bool SetDestination(glm::vec3 target);
  /// The last destination given (the agent's position before any).
  glm::vec3 Destination() const { return _destination; }
  /// Drops the path; the agent slows to a stop.
  void ResetPath();
  /// Puts the agent at the nearest point of the mesh within kPlacementDistance of `position`,
  /// dropping its path and velocity. False (nothing changes) when there is no such point.
  bool Warp(glm::vec3 position);

  // --- movement parameters ---------------------------------------------------------
  float Speed() const { return _speed; }
  void SetSpeed(float metresPerSecond);
  float Acceleration() const { return _acceleration; }
  void SetAcceleration(float metresPerSecond2);
  float AngularSpeed() const { return _angularSpeed; }
  void SetAngularSpeed(float degreesPerSecond);
  float StoppingDistance() const { return _stoppingDistance; }
  void SetStoppingDistance(float metres);
  float Radius() const { return _radius; }
  void SetRadius(float metres);
  float Height() const { return _height; }
  void SetHeight(float metres);
  /// A stopped agent keeps its path but slows to a stand; SetStopped(false) walks on.
  bool IsStopped() const { return _stopped; }
  /// Whether the crowd steers this agent round others (samples obstacle avoidance): only while
  /// it walks somewhere; an agent standing where it was sent rests from it. False off the mesh.
  bool SamplesAvoidance() const;
  /// Whether the agent sat out the last crowd pass: at rest where it was sent, it costs the
  /// crowd next to nothing and stays exactly where it is. Walkers that come up to it see it as
  /// a fixed obstacle: they steer round it and are kept out of it, but do not push it. A walker
  /// that brushes against it or gets into it all the same, a new destination, a move by code, a
  /// warp or a new size bring it back in.
  bool RestsInCrowd() const { return _parked; }
  void SetStopped(bool stopped);
  /// Whether the agent moves its object (otherwise it only simulates; read its position
  /// with NextPosition()).
  bool UpdatePosition() const { return _updatePosition; }
  void SetUpdatePosition(bool on);
  /// Whether the agent turns its object toward its movement.
  bool UpdateRotation() const { return _updateRotation; }
  void SetUpdateRotation(bool on) { _updateRotation = on; }

  // --- state -------------------------------------------------------------------------
  /// World velocity, m/s; zero when not on the mesh.
  glm::vec3 Velocity() const;
  /// The velocity the agent steers toward (path and avoidance), m/s.
  glm::vec3 DesiredVelocity() const;
  /// Length of the rest of the path, metres; 0 without a path.
  float RemainingDistance() const;
  NavMeshPathStatus PathStatus() const;
  bool HasPath() const;
  bool PathPending() const;
  bool IsOnNavMesh() const;
  /// The agent's simulated position (where its object is, when UpdatePosition is on).
  glm::vec3 NextPosition() const;
  /// Corners of the rest of the path, from the agent to the end; empty without a path.
  void GetPathCorners(std::vector<glm::vec3>& corners) const;

  /// Raised once per walk, when the agent stops at the end of its path (handlers may re-target,
  /// disable or destroy agents; one disabled or destroyed by an earlier handler of the same
  /// pass is not told).
  Signal<> OnArrived;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshWorld;
  friend struct NavMeshWorld::Impl;
  void PushParams();
  unsigned char UpdateFlags() const;
  bool Walking() const { return _wantsDestination && !_arrived; }
  /// How far the crowd looks for this agent's neighbours.
  float QueryRange() const;
  /// Pushes the parameters when the flags the agent's state asks for differ from the crowd's.
  void RefreshFlags();
  /// Adds the crowd agent at the mesh point nearest `p` (within kPlacementDistance).
  bool PlaceAt(glm::vec3 p);
  void RemoveFromCrowd();
  /// Asks the crowd for a path to _destination.
  bool RequestDestination();
  void Arrive();
  /// Reads the crowd's result of this frame: arrival, then the object's pose.
  void AfterCrowdUpdate(float dt);
  /// At rest after the last pass and still standing with nowhere to go (see _resting).
  bool AtRest(const dtCrowdAgent& ag) const;
  void WriteTransform(float dt);

  NavMeshWorld* _nav = nullptr;  ///< set while enabled
  int _crowdIndex = -1;          ///< slot in the crowd, -1 when not on the mesh
  glm::vec3 _destination{0.0f};
  glm::vec3 _lastWritten{0.0f};  ///< object position the agent last wrote, to notice moves by code
  glm::vec3 _simPos{0.0f};       ///< simulated position while the object does not follow
  std::uint32_t _targetRef = 0;  ///< polygon of the requested destination
  bool _wantsDestination = false;  ///< a destination is to be walked to (asked for or waiting for placement)
  bool _arrived = false;
  bool _arriveNow = false;      ///< the destination was given where the agent already stands
  bool _finalApproach = false;  ///< near the end: walls no longer steered around, so it gets there
  bool _warnedFull = false;  ///< the crowd-full message was printed for this agent
  // At rest: standing where it was sent, with no speed, and not moved by the last crowd pass.
  // Such an agent sits out the crowd's pass (parked), left out of it, or in it as a fixed
  // obstacle for the walkers that come up to it.
  bool _resting = false;
  bool _parked = false;          ///< sat out the last pass
  glm::vec3 _passStart{0.0f};    ///< crowd position at the start of the pass
  NavMeshPathStatus _lastStatus = NavMeshPathStatus::PathInvalid;
  float _speed = 3.5f;             ///< m/s [Limit: >= 0]
  float _acceleration = 8.0f;      ///< m/s² [Limit: >= 0]
  float _angularSpeed = 120.0f;    ///< degrees per second [Limit: >= 0]
  float _stoppingDistance = 0.0f;  ///< metres [Limit: >= 0]
  float _radius = 0.4f;            ///< metres [Limit: > 0]
  float _height = 1.8f;            ///< metres [Limit: > 0]
  bool _stopped = false;
  bool _updatePosition = true;
  bool _updateRotation = true;
};

}  // namespace Engine
