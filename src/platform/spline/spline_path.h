#pragma once
// A path through control points: product movers, walking and riding clients, queue points.
//
// The curve is a centripetal Catmull-Rom spline through every control point (a straight line
// for two points). Positions along it are addressed by the arc-length fraction t in [0, 1], so
// that equal steps of t are equal distances and a walker at constant speed moves at constant
// speed. Control points are read and written in world space but kept in the object's local
// space: moving, turning or scaling the object carries the path with it.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace Engine {

class SplinePath : public Component {
 public:
  static constexpr int kSamplesPerSegment = 32;  ///< arc-length table resolution

  SplinePath() = default;

  // --- control points (world space) ------------------------------------------------
  int PointCount() const { return static_cast<int>(_localPoints.size()); }
  /// World position of point i; the object's position when i is out of range.
  glm::vec3 GetPoint(int i) const;
  /// Out-of-range indices are ignored.
  void SetPoint(int i, glm::vec3 world);
  void AddPoint(glm::vec3 world);
  /// Inserts before point i; i is clamped to [0, PointCount()].
  void InsertPoint(int i, glm::vec3 world);
  /// Out-of-range indices are ignored.
  void RemovePoint(int i);
  void SetPoints(const std::vector<glm::vec3>& world);
  void Clear();
  /// Points in the object's own space, as a designer lays them out relative to it.
  glm::vec3 GetLocalPoint(int i) const;
  void SetLocalPoints(const std::vector<glm::vec3>& local);

  /// A closed path runs from the last point back to the first. Needs at least 3 points;
  /// with fewer it behaves as open.
  bool Closed() const { return _closed; }
  void SetClosed(bool closed);

  /// Recomputes the curve and the arc-length table now. Edits and transform changes are
  /// noticed by every query too, so calling this is only a way to choose when the cost is paid.
  void Rebuild() const;

 private:
  void ReserveTables() const;

 public:

  // --- sampling ----------------------------------------------------------------------
  /// Length of the whole path, world units.
  float Length() const;
  /// Position at arc-length fraction t; t is clamped to [0, 1] (wrapped on a closed path).
  glm::vec3 EvaluatePosition(float t) const;
  /// Unit direction of travel at t; the object's forward on a degenerate path.
  glm::vec3 EvaluateTangent(float t) const;
  /// Rotation whose +z faces along the path at t, keeping `up` as up as far as possible.
  glm::quat EvaluateRotation(float t, glm::vec3 up = {0, 1, 0}) const;
  /// Position and rotation at t in one look-up.
  void Evaluate(float t, glm::vec3& position, glm::quat& rotation, glm::vec3 up = {0, 1, 0}) const;
  glm::vec3 EvaluatePositionAtDistance(float meters) const { return EvaluatePosition(DistanceToFraction(meters)); }

  /// Fraction of the point of the curve nearest to `worldPosition`; that point in `nearest`.
  float Project(glm::vec3 worldPosition, glm::vec3* nearest = nullptr) const;

  /// Distance along the path, world units, to fraction; clamped (wrapped when closed).
  float DistanceToFraction(float meters) const;
  float FractionToDistance(float t) const;
  /// Fraction at which the curve passes through control point i.
  float PointFraction(int i) const;

 private:
  struct Segment {
    glm::vec3 a, b, c, d;  ///< p(u) = a + b u + c u^2 + d u^3, u in [0, 1], world space
    glm::vec3 Position(float u) const { return a + u * (b + u * (c + u * d)); }
    glm::vec3 Derivative(float u) const { return b + u * (2.0f * c + u * 3.0f * d); }
  };
  struct Location {
    int segment = 0;
    float u = 0;
  };

  void MarkDirty() { _dirty = true; }
  void EnsureBuilt() const;
  bool IsClosedCurve() const { return _closed && _localPoints.size() >= 3; }
  float WrapOrClamp(float t) const;
  Location LocateDistance(float meters) const;
  float DistanceOf(Location loc) const;
  glm::vec3 TangentAt(Location loc) const;
  glm::quat LookAlong(glm::vec3 forward, glm::vec3 up) const;
  glm::vec3 ToLocal(glm::vec3 world) const;

  std::vector<glm::vec3> _localPoints;
  bool _closed = false;

  // Built from the world-space points; rebuilt when edited or when the transform moves.
  mutable bool _dirty = true;
  mutable glm::mat4 _builtMatrix{0.0f};
  mutable std::vector<glm::vec3> _worldPoints;
  mutable std::vector<Segment> _segments;
  mutable std::vector<float> _cumulative;    ///< length from the start to each table sample
  mutable std::vector<glm::vec3> _samples;   ///< position of each table sample
  mutable float _length = 0;
};

}  // namespace Engine
