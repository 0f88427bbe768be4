/*
 * Keeps a smooth curve through control points and answers queries on it by arc length. Control
 * points are stored in the object's local space; the world-space segments, samples and running
 * lengths are caches, rebuilt on demand from const methods once a point changes or the object
 * moves. A query turns a fraction into metres, looks up the segment and its parameter u in the
 * length table, and evaluates the cubic there, so equal steps of the fraction cover nearly equal
 * lengths. LocateDistance, DistanceOf and TangentAt do not refresh the caches themselves, so their
 * callers run EnsureBuilt first.
 */
#include "platform/spline/spline_path.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace Engine {
namespace {

// Serves both as a length and as a knot interval; the latter is the root of a distance, so there
// it stands for points 1e-12 apart.
constexpr float kEpsilon = 1e-6f;

// Knot interval of the centripetal parameterisation (alpha = 0.5).
float KnotInterval(glm::vec3 from, glm::vec3 to) { return std::sqrt(glm::length(to - from)); }

}  // namespace

// --- control points -----------------------------------------------------------------

glm::vec3 SplinePath::ToLocal(glm::vec3 world) const {
  const glm::mat4& m = GetTransform().LocalToWorld();
  // A zero scale has no inverse; keep the offset from the object so nothing turns into NaN.
  if (std::abs(glm::determinant(glm::mat3(m))) < 1e-12f) return world - glm::vec3(m[3]);
  return glm::vec3(glm::inverse(m) * glm::vec4(world, 1.0f));
}

// An index out of range gives the object's own position, the same place GetLocalPoint names with a
// local zero.
glm::vec3 SplinePath::GetPoint(int i) const {
  if (i < 0 || i >= PointCount()) return GetTransform().Position();
  return glm::vec3(GetTransform().LocalToWorld() * glm::vec4(_localPoints[static_cast<std::size_t>(i)], 1.0f));
}

glm::vec3 SplinePath::GetLocalPoint(int i) const {
  if (i < 0 || i >= PointCount()) return glm::vec3(0.0f);
  return _localPoints[static_cast<std::size_t>(i)];
}

void SplinePath::SetPoint(int i, glm::vec3 world) {
  if (i < 0 || i >= PointCount()) return;
  // The point is fixed in local space under the present transform, so it moves along with the
  // object afterwards.
  _localPoints[static_cast<std::size_t>(i)] = ToLocal(world);
  MarkDirty();
}

void SplinePath::ReserveTables() const {
  // Room for the curve's tables at the size the points give (a closed path has as many
  // segments as points), so that its builds in play, the first included, allocate nothing.
  const std::size_t n = _localPoints.size();
  _worldPoints.reserve(n);
  _segments.reserve(n);
  // One sample for the start of the path, then kSamplesPerSegment more for each segment.
  _samples.reserve(n * static_cast<std::size_t>(kSamplesPerSegment) + 1);
  _cumulative.reserve(n * static_cast<std::size_t>(kSamplesPerSegment) + 1);
}

void SplinePath::AddPoint(glm::vec3 world) {
  _localPoints.push_back(ToLocal(world));
  ReserveTables();
  MarkDirty();
}

void SplinePath::InsertPoint(int i, glm::vec3 world) {
  // Clamping turns a negative index into an insertion at the front and one past the end into an
  // append.
  i = std::clamp(i, 0, PointCount());
  _localPoints.insert(_localPoints.begin() + i, ToLocal(world));
  ReserveTables();
  MarkDirty();
}

void SplinePath::RemovePoint(int i) {
  // Unlike InsertPoint, a bad index is ignored rather than clamped, so that no neighbouring point
  // is erased in its place.
  if (i < 0 || i >= PointCount()) return;
  _localPoints.erase(_localPoints.begin() + i);
  MarkDirty();
}

void SplinePath::SetPoints(const std::vector<glm::vec3>& world) {
  _localPoints.clear();
  for (const glm::vec3& p : world) _localPoints.push_back(ToLocal(p));
  ReserveTables();
  MarkDirty();
}

void SplinePath::SetLocalPoints(const std::vector<glm::vec3>& local) {
  _localPoints = local;
  ReserveTables();
  MarkDirty();
}

void SplinePath::Clear() {
  _localPoints.clear();
  MarkDirty();
}

void SplinePath::SetClosed(bool closed) {
  // An unchanged flag leaves the built tables valid and saves a rebuild.
  if (_closed == closed) return;
  _closed = closed;
  MarkDirty();
}

// --- building -----------------------------------------------------------------------

void SplinePath::EnsureBuilt() const {
  // Several edits in a row cost a single rebuild at the next query. The matrix is compared
  // exactly, so the slightest move, turn or scaling of the object also triggers one.
  if (_dirty || GetTransform().LocalToWorld() != _builtMatrix) Rebuild();
}

void SplinePath::Rebuild() const {
  const glm::mat4& m = GetTransform().LocalToWorld();
  // Recorded before the early return below, so that a path with too few points also counts as
  // built and is not rebuilt at each query.
  _builtMatrix = m;
  _dirty = false;
  _worldPoints.clear();
  for (const glm::vec3& p : _localPoints) _worldPoints.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
  _segments.clear();
  _cumulative.clear();
  _samples.clear();
  _length = 0;

  const int n = static_cast<int>(_worldPoints.size());
  // A lone point stays in _worldPoints without a segment; the queries test for empty segments and
  // fall back to it.
  if (n < 2) return;
  const bool closed = IsClosedCurve();
  // Four points make three segments when open, and four when closed, the last one running from
  // point 3 back to point 0.
  const int segmentCount = closed ? n : n - 1;
  auto point = [&](int i) -> glm::vec3 {
    // The remainder of a negative number is negative in C++, hence the second step: for i = -1 and
    // n = 4, (-1 + 4) % 4 gives 3.
    if (closed) return _worldPoints[static_cast<std::size_t>(((i % n) + n) % n)];
    // Open ends get a mirrored phantom neighbour, so the end tangent points along the end chord.
    if (i < 0) return 2.0f * _worldPoints[0] - _worldPoints[1];
    if (i >= n) return 2.0f * _worldPoints[static_cast<std::size_t>(n - 1)] - _worldPoints[static_cast<std::size_t>(n - 2)];
    return _worldPoints[static_cast<std::size_t>(i)];
  };

  for (int s = 0; s < segmentCount; ++s) {
    // The segment runs from p1 to p2; p0 and p3 only shape the tangents at its ends.
    glm::vec3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
    float d1 = KnotInterval(p1, p2);
    if (d1 < kEpsilon) {
      // Coincident points: a still segment, neither a loop nor a division by zero.
      _segments.push_back(Segment{p1, glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)});
      // The still segment is stored all the same, so that segment s keeps starting at point s,
      // which PointFraction relies on.
      continue;
    }
    float d0 = KnotInterval(p0, p1);
    float d2 = KnotInterval(p2, p3);
    // A neighbour that coincides with the segment's end would divide by zero. Borrowing d1 gives a
    // plain result: with p0 equal to p1, m1 comes out as half of p2 - p1.
    if (d0 < kEpsilon) d0 = d1;
    if (d2 < kEpsilon) d2 = d1;
    // Tangents of the non-uniform Catmull-Rom, scaled to the segment's unit parameter.
    glm::vec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
    glm::vec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
    Segment seg;
    seg.a = p1;
    seg.b = m1;
    // Hermite form rewritten in powers of u. At u = 1 the sum a + b + c + d is p2 and the slope b
    // + 2c + 3d is m2, so the segment ends exactly where the next begins.
    seg.c = -3.0f * p1 - 2.0f * m1 + 3.0f * p2 - m2;
    seg.d = 2.0f * p1 + m1 - 2.0f * p2 + m2;
    _segments.push_back(seg);
  }

  constexpr int S = kSamplesPerSegment;
  _samples.reserve(static_cast<std::size_t>(segmentCount * S + 1));
  _cumulative.reserve(static_cast<std::size_t>(segmentCount * S + 1));
  _samples.push_back(_segments[0].Position(0.0f));
  _cumulative.push_back(0.0f);
  for (int s = 0; s < segmentCount; ++s) {
    // Starts at 1 because a segment's first sample is the last one of the segment before. Point s
    // therefore sits at index s * S in both tables.
    for (int k = 1; k <= S; ++k) {
      glm::vec3 p = _segments[static_cast<std::size_t>(s)].Position(static_cast<float>(k) / S);
      // The length is a sum of straight chords, so it falls slightly short of the true arc on
      // bends.
      _length += glm::length(p - _samples.back());
      _samples.push_back(p);
      _cumulative.push_back(_length);
    }
  }
}

// --- sampling -----------------------------------------------------------------------

float SplinePath::Length() const {
  EnsureBuilt();
  return _length;
}

float SplinePath::WrapOrClamp(float t) const {
  if (!std::isfinite(t)) return 0.0f;
  // On a closed path 1.25 becomes 0.25 and -0.25 becomes 0.75; an open path clamps them to 1 and
  // 0. Exactly 1 is left alone, so the end stays reachable.
  if (IsClosedCurve() && (t < 0.0f || t > 1.0f)) return t - std::floor(t);
  return std::clamp(t, 0.0f, 1.0f);
}

SplinePath::Location SplinePath::LocateDistance(float meters) const {
  Location loc;
  if (_segments.empty()) return loc;
  const int chords = static_cast<int>(_cumulative.size()) - 1;
  meters = std::clamp(meters, 0.0f, _length);
  // First sample beyond the distance; the chord before it holds the point.
  auto it = std::upper_bound(_cumulative.begin(), _cumulative.end(), meters);
  // With lengths 0, 2, 5 and 3 metres asked, the search stops at index 2, so j is 1 and the
  // fraction below is 1/3. At the full length it runs off the table, and the clamp brings it back
  // to the last chord.
  int j = std::clamp(static_cast<int>(it - _cumulative.begin()) - 1, 0, chords - 1);
  float span = _cumulative[static_cast<std::size_t>(j + 1)] - _cumulative[static_cast<std::size_t>(j)];
  // A chord without length, as in a still segment, would divide by zero.
  float frac = span > kEpsilon ? std::clamp((meters - _cumulative[static_cast<std::size_t>(j)]) / span, 0.0f, 1.0f) : 0.0f;
  // Position counted in segments: the whole part names the segment and the rest is u. At the very
  // end g equals the segment count, so the min below picks the last segment with u = 1.
  float g = (static_cast<float>(j) + frac) / kSamplesPerSegment;
  loc.segment = std::min(static_cast<int>(g), static_cast<int>(_segments.size()) - 1);
  loc.u = std::clamp(g - static_cast<float>(loc.segment), 0.0f, 1.0f);
  return loc;
}

// Inverse of LocateDistance, interpolating in the same table so that a distance survives the round
// trip up to rounding.
float SplinePath::DistanceOf(Location loc) const {
  if (_segments.empty()) return 0.0f;
  float g = (static_cast<float>(loc.segment) + loc.u) * kSamplesPerSegment;
  const int chords = static_cast<int>(_cumulative.size()) - 1;
  int j = std::clamp(static_cast<int>(std::floor(g)), 0, chords - 1);
  float frac = std::clamp(g - static_cast<float>(j), 0.0f, 1.0f);
  return _cumulative[static_cast<std::size_t>(j)] +
         frac * (_cumulative[static_cast<std::size_t>(j + 1)] - _cumulative[static_cast<std::size_t>(j)]);
}

glm::vec3 SplinePath::EvaluatePosition(float t) const {
  EnsureBuilt();
  if (_segments.empty()) return _worldPoints.empty() ? GetTransform().Position() : _worldPoints[0];
  Location loc = LocateDistance(WrapOrClamp(t) * _length);
  return _segments[static_cast<std::size_t>(loc.segment)].Position(loc.u);
}

glm::vec3 SplinePath::TangentAt(Location loc) const {
  if (!_segments.empty()) {
    glm::vec3 d = _segments[static_cast<std::size_t>(loc.segment)].Derivative(loc.u);
    float len = glm::length(d);
    if (len > kEpsilon) return d / len;
    // A still spot (coincident points): take the direction of the nearest chord that moves.
    const int chords = static_cast<int>(_samples.size()) - 1;
    int j = std::clamp(static_cast<int>((static_cast<float>(loc.segment) + loc.u) * kSamplesPerSegment), 0, chords - 1);
    // Widens outwards from chord j, trying the later chord before the earlier one at each step. If
    // no chord moves, the object's forward is used.
    for (int step = 0; step <= chords; ++step) {
      for (int k : {j + step, j - step}) {
        if (k < 0 || k >= chords) continue;
        glm::vec3 c = _samples[static_cast<std::size_t>(k + 1)] - _samples[static_cast<std::size_t>(k)];
        float cl = glm::length(c);
        if (cl > kEpsilon) return c / cl;
      }
    }
  }
  return GetTransform().Forward();
}

glm::vec3 SplinePath::EvaluateTangent(float t) const {
  EnsureBuilt();
  if (_segments.empty()) return GetTransform().Forward();
  return TangentAt(LocateDistance(WrapOrClamp(t) * _length));
}

// Expects a unit forward. The up vector is only a hint: a zero one becomes world y, and realUp is
// recomputed square to the path so that the matrix is a pure rotation.
glm::quat SplinePath::LookAlong(glm::vec3 forward, glm::vec3 up) const {
  float ul = glm::length(up);
  up = ul > kEpsilon ? up / ul : glm::vec3(0, 1, 0);
  // Straight up or down the path: any sideways axis will do; keep it stable.
  if (std::abs(glm::dot(forward, up)) > 0.9999f) up = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  glm::vec3 right = glm::normalize(glm::cross(up, forward));
  glm::vec3 realUp = glm::cross(forward, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, realUp, forward)));
}

glm::quat SplinePath::EvaluateRotation(float t, glm::vec3 up) const {
  return LookAlong(EvaluateTangent(t), up);
}

void SplinePath::Evaluate(float t, glm::vec3& position, glm::quat& rotation, glm::vec3 up) const {
  EnsureBuilt();
  if (_segments.empty()) {
    position = _worldPoints.empty() ? GetTransform().Position() : _worldPoints[0];
    rotation = LookAlong(GetTransform().Forward(), up);
    return;
  }
  // One table search serves both results, where EvaluatePosition and EvaluateRotation would search
  // once each.
  Location loc = LocateDistance(WrapOrClamp(t) * _length);
  position = _segments[static_cast<std::size_t>(loc.segment)].Position(loc.u);
  rotation = LookAlong(TangentAt(loc), up);
}

float SplinePath::Project(glm::vec3 worldPosition, glm::vec3* nearest) const {
  EnsureBuilt();
  // A path without length has no chord to project on and would divide by zero at the end.
  if (_segments.empty() || _length <= kEpsilon) {
    if (nearest) *nearest = EvaluatePosition(0.0f);
    return 0.0f;
  }
  // Coarse: the nearest point on the sample polyline.
  const int chords = static_cast<int>(_samples.size()) - 1;
  int bestChord = 0;
  float bestS = 0, bestD2 = INFINITY;
  for (int j = 0; j < chords; ++j) {
    glm::vec3 a = _samples[static_cast<std::size_t>(j)], ab = _samples[static_cast<std::size_t>(j + 1)] - a;
    float l2 = glm::dot(ab, ab);
    // Share of the chord at the foot of the perpendicular, held within its ends: on a chord 2
    // long, a foot 0.5 along gives 1 / 4 = 0.25.
    float s = l2 > 1e-12f ? std::clamp(glm::dot(worldPosition - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 d = a + s * ab - worldPosition;
    float d2 = glm::dot(d, d);
    // The strict comparison keeps the earliest chord when several are equally near.
    if (d2 < bestD2) {
      bestD2 = d2;
      bestChord = j;
      bestS = s;
    }
  }
  // Fine: golden-section search on the curve around that chord (one chord either side).
  auto at = [&](float g) {
    // Same unit as in LocateDistance: g counts segments, with u as its fractional part.
    int seg = std::min(static_cast<int>(g), static_cast<int>(_segments.size()) - 1);
    return Location{seg, std::clamp(g - static_cast<float>(seg), 0.0f, 1.0f)};
  };
  auto dist2 = [&](float g) {
    Location l = at(g);
    glm::vec3 d = _segments[static_cast<std::size_t>(l.segment)].Position(l.u) - worldPosition;
    return glm::dot(d, d);
  };
  const float perChord = 1.0f / kSamplesPerSegment;
  const float gMax = static_cast<float>(_segments.size());
  // The window spans up to three chords, since the curve bulges away from its chords and its
  // nearest point may lie just past the end of the best one.
  float lo = std::max(0.0f, (static_cast<float>(bestChord) - 1.0f) * perChord);
  float hi = std::min(gMax, (static_cast<float>(bestChord) + 2.0f) * perChord);
  constexpr float kInvPhi = 0.6180339887f;
  float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
  float f1 = dist2(x1), f2 = dist2(x2);
  // Each round keeps 0.618 of the window, so 24 rounds leave about a hundred-thousandth of it.
  for (int iter = 0; iter < 24; ++iter) {
    if (f1 < f2) {
      // The minimum is taken to lie left of x2. The golden ratio puts the old x1 exactly where the
      // new x2 belongs, so each round evaluates the curve just once: from 0..1 with probes 0.382
      // and 0.618, the window 0..0.618 has its upper probe at 0.382.
      hi = x2; x2 = x1; f2 = f1;
      x1 = hi - kInvPhi * (hi - lo); f1 = dist2(x1);
    } else {
      lo = x1; x1 = x2; f1 = f2;
      x2 = lo + kInvPhi * (hi - lo); f2 = dist2(x2);
    }
  }
  float g = 0.5f * (lo + hi);
  // The refinement must not end worse than the polyline guess (it can at a sharp corner).
  float gCoarse = (static_cast<float>(bestChord) + bestS) * perChord;
  if (dist2(gCoarse) < dist2(g)) g = gCoarse;
  Location loc = at(g);
  if (nearest) *nearest = _segments[static_cast<std::size_t>(loc.segment)].Position(loc.u);
  // Goes through the length table, so that EvaluatePosition of the result leads back to this
  // place.
  float t = DistanceOf(loc) / _length;
  // The end of a closed path is its start, so that place is reported as 0 and not as 1.
  return IsClosedCurve() && t >= 1.0f ? 0.0f : std::clamp(t, 0.0f, 1.0f);
}

float SplinePath::DistanceToFraction(float meters) const {
  float len = Length();
  if (len <= kEpsilon || !std::isfinite(meters)) return 0.0f;
  // On a path 40 m long, 50 m gives 0.25 when closed and 1 when open.
  return WrapOrClamp(meters / len);
}

float SplinePath::FractionToDistance(float t) const { return WrapOrClamp(t) * Length(); }

float SplinePath::PointFraction(int i) const {
  EnsureBuilt();
  if (_segments.empty() || _length <= kEpsilon) return 0.0f;
  i = std::clamp(i, 0, PointCount() - 1);
  // Point i lies at this index because each segment adds the same number of samples. The last
  // point of an open path gives 1; on a closed one it stays below 1 by the share of the closing
  // segment.
  int index = std::min(i * kSamplesPerSegment, static_cast<int>(_cumulative.size()) - 1);
  return _cumulative[static_cast<std::size_t>(index)] / _length;
}

}  // namespace Engine
