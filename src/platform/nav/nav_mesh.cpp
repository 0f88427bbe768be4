// Floor surfaces, obstacles and the NavMeshWorld module: gathering the level, building,
// and the mesh queries. The agents' side of the module is in nav_mesh_agent.cpp.
#include "platform/nav/nav_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_private.h"

namespace Engine {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const char* NameOf(const Component* c) {
  return c->GetGameObject() ? c->GetGameObject()->Name().c_str() : "?";
}

/// A size is refused (false, with a message) when a component is negative or not a number.
bool CheckSize(const Component* c, const char* what, glm::vec3 size) {
  // Zero is accepted and gives a flat box. The finite test is needed for infinity, which would
  // pass the comparisons.
  if (Finite(size) && size.x >= 0 && size.y >= 0 && size.z >= 0) return true;
  std::fprintf(stderr, "%s '%s': size (%g, %g, %g) must be finite and not negative; keeping the old size\n", what,
               NameOf(c), size.x, size.y, size.z);
  return false;
}

bool CheckLength(const Component* c, const char* what, const char* field, float v) {
  if (std::isfinite(v) && v >= 0) return true;
  std::fprintf(stderr, "%s '%s': %s %g must be finite and not negative; keeping the old value\n", what, NameOf(c),
               field, v);
  return false;
}

// The bits of the corner index choose the sides: bit 0 is +x, bit 1 +y, bit 2 +z, so corner 5
// (binary 101) is +x, -y, +z. The face table in AddBox depends on this numbering.
void BoxCorners(const glm::mat4& m, glm::vec3 center, glm::vec3 size, glm::vec3 (&out)[8]) {
  const glm::vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local = center + glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    out[i] = glm::vec3(m * glm::vec4(local, 1.0f));
  }
}

/// Adds the six faces of a box, each wound so that its normal points out of the box (which is
/// how Recast tells a floor from a ceiling).
void AddBox(NavBuildInput& in, const glm::mat4& m, glm::vec3 center, glm::vec3 size) {
  glm::vec3 c[8];
  BoxCorners(m, center, size, c);
  // Vertices are stored as three floats each, so this is the index of the first corner about to be
  // added; it must be read before the insert. For a second box it is 24 / 3 = 8.
  const int base = static_cast<int>(in.verts.size() / 3);
  for (const glm::vec3& p : c) in.verts.insert(in.verts.end(), {p.x, p.y, p.z});
  // Faces as corner indices (bit 0 = +x, bit 1 = +y, bit 2 = +z) with their local normal.
  struct Face { int a, b, c, d; glm::vec3 n; };
  static const Face faces[6] = {
      {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 5, 4, {0, -1, 0}}, {1, 3, 7, 5, {1, 0, 0}},
      {0, 2, 6, 4, {-1, 0, 0}}, {4, 5, 7, 6, {0, 0, 1}},  {0, 1, 3, 2, {0, 0, -1}},
  };
  for (const Face& f : faces) {
    // The image of the local normal lies on the outer side of the face whatever the scale.
    const glm::vec3 outward = glm::vec3(m * glm::vec4(f.n, 0.0f));
    const int q[4] = {f.a, f.b, f.c, f.d};
    // Cuts the quad into two triangles that share its first corner: {2, 3, 7, 6} gives 2, 3, 7 and
    // 2, 7, 6.
    for (int t = 0; t < 2; ++t) {
      int i0 = q[0], i1 = q[1 + t], i2 = q[2 + t];
      // Swaps two corners when the triangle faces inward. On the top of an untransformed box of
      // size 2, the edges of 2, 3, 7 are (2, 0, 0) and (2, 0, 2), whose cross product (0, -4, 0)
      // points down, so it becomes 2, 7, 3. The test against the transformed normal also covers
      // mirrored scales.
      if (glm::dot(glm::cross(c[i1] - c[i0], c[i2] - c[i0]), outward) < 0) std::swap(i1, i2);
      in.tris.insert(in.tris.end(), {base + i0, base + i1, base + i2});
    }
  }
}

/// Convex hull of points on the xz plane (monotone chain), as Recast polygon vertices.
std::vector<float> HullXZ(const glm::vec3 (&p)[8]) {
  std::vector<glm::vec2> pts;
  for (const glm::vec3& v : p) pts.push_back({v.x, v.z});
  // The chain needs the points ordered by x, then by z, which is held in y here.
  std::sort(pts.begin(), pts.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Positive for a turn to one side, zero for points in line. Popping at <= 0 also drops
  // duplicates, which an upright box always has, as its top and bottom corners fall on the same
  // four points.
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<glm::vec2> h(pts.size() * 2);
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // Walks back from the last point but one, since the last is already on the hull. The bound t
  // keeps this half from popping points of the first half.
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The walk ends on the point it began with, so the last entry is dropped. An upright box leaves
  // four points.
  h.resize(k > 0 ? k - 1 : 0);
  std::vector<float> out;
  for (glm::vec2 v : h) out.insert(out.end(), {v.x, 0.0f, v.y});
  return out;
}

// One row of the check in Sanitize: the field to test, its limits, and whether the lower limit
// itself is refused.
struct Range { const char* name; float NavMeshBuildSettings::*field; float lo, hi; bool openLow; };

// A value out of range is replaced by its default and not clamped, and the other fields are kept.
// A slope of 95 becomes the default slope, not 89, and a height of exactly 0 is refused because
// its range is open below.
NavMeshBuildSettings Sanitize(const NavMeshBuildSettings& s) {
  static const Range ranges[] = {
      {"cellSize", &NavMeshBuildSettings::cellSize, 0.02f, 2.0f, false},
      {"cellHeight", &NavMeshBuildSettings::cellHeight, 0.01f, 1.0f, false},
      {"agentRadius", &NavMeshBuildSettings::agentRadius, 0.0f, 5.0f, false},
      {"agentHeight", &NavMeshBuildSettings::agentHeight, 0.0f, 10.0f, true},
      {"agentMaxClimb", &NavMeshBuildSettings::agentMaxClimb, 0.0f, 5.0f, false},
      {"agentMaxSlope", &NavMeshBuildSettings::agentMaxSlope, 0.0f, 89.0f, false},
  };
  const NavMeshBuildSettings defaults;
  NavMeshBuildSettings r = s;
  for (const Range& g : ranges) {
    const float v = r.*g.field;
    const bool ok = std::isfinite(v) && v <= g.hi && (g.openLow ? v > g.lo : v >= g.lo);
    if (ok) continue;
    std::fprintf(stderr, "NavMeshWorld: %s %g is out of range %c%g, %g]; using %g\n", g.name, v, g.openLow ? '(' : '[',
                 g.lo, g.hi, defaults.*g.field);
    r.*g.field = defaults.*g.field;
  }
  return r;
}

bool IsSourceActive(const Component* c) {
  return c->Enabled() && c->IsAlive() && c->GetGameObject() && c->GetGameObject()->ActiveInHierarchy();
}

// With create false, a source that changes where no navigation module exists does not bring one
// into being. Null also covers the case of no current world.
NavMeshWorld* NavOf(bool create) {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  return create ? &w->Module<NavMeshWorld>() : w->FindModule<NavMeshWorld>();
}

}  // namespace

// --- NavMeshSurface ----------------------------------------------------------------

void NavMeshSurface::SetCenter(glm::vec3 center) {
  if (!Finite(center)) {
    std::fprintf(stderr, "NavMeshSurface '%s': centre must be finite; keeping the old one\n", NameOf(this));
    return;
  }
  _center = center;
  if (NavMeshWorld* n = NavOf(false)) n->SourceChanged(this, IsSourceActive(this));
}

void NavMeshSurface::SetSize(glm::vec3 size) {
  if (!CheckSize(this, "NavMeshSurface", size)) return;
  _size = size;
  if (NavMeshWorld* n = NavOf(false)) n->SourceChanged(this, IsSourceActive(this));
}

void NavMeshSurface::GetWorldCorners(glm::vec3 (&corners)[8]) const {
  BoxCorners(GetTransform().LocalToWorld(), _center, _size, corners);
}

// Encloses the transformed corners, so a turned surface gets a larger box than its own: a 2 x 2
// floor turned 45 degrees about y spans about 2.83 on x and z.
void NavMeshSurface::GetWorldBounds(glm::vec3& min, glm::vec3& max) const {
  glm::vec3 c[8];
  GetWorldCorners(c);
  min = max = c[0];
  for (const glm::vec3& p : c) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

void NavMeshSurface::OnEnable() {
  NavMeshWorld& n = World::Current().Module<NavMeshWorld>();
  // OnFrame uses this count to choose between building and clearing, so each rise here needs its
  // matching fall in OnDisable.
  ++n._surfaceCount;
  n.SourceChanged(this, true);
}

void NavMeshSurface::OnDisable() {
  if (NavMeshWorld* n = NavOf(false)) {
    --n->_surfaceCount;
    n->SourceChanged(this, false);
  }
}

// --- NavMeshObstacle ---------------------------------------------------------------

void NavMeshObstacle::Changed() {
  if (NavMeshWorld* n = NavOf(false)) n->SourceChanged(this, IsSourceActive(this));
}

void NavMeshObstacle::SetShape(NavMeshObstacleShape shape) {
  _shape = shape;
  Changed();
}

void NavMeshObstacle::SetCenter(glm::vec3 center) {
  if (!Finite(center)) {
    std::fprintf(stderr, "NavMeshObstacle '%s': centre must be finite; keeping the old one\n", NameOf(this));
    return;
  }
  _center = center;
  Changed();
}

void NavMeshObstacle::SetSize(glm::vec3 size) {
  if (!CheckSize(this, "NavMeshObstacle", size)) return;
  _size = size;
  Changed();
}

void NavMeshObstacle::SetRadius(float radius) {
  if (!CheckLength(this, "NavMeshObstacle", "radius", radius)) return;
  _radius = radius;
  Changed();
}

void NavMeshObstacle::SetHeight(float height) {
  if (!CheckLength(this, "NavMeshObstacle", "height", height)) return;
  _height = height;
  Changed();
}

// Centre and size are checked separately: a refused one keeps its old value while the other is
// still applied.
void NavMeshObstacle::SetBox(glm::vec3 center, glm::vec3 size) {
  _shape = NavMeshObstacleShape::Box;
  SetCenter(center);
  SetSize(size);
}

void NavMeshObstacle::SetCylinder(glm::vec3 center, float radius, float height) {
  _shape = NavMeshObstacleShape::Cylinder;
  SetCenter(center);
  SetRadius(radius);
  SetHeight(height);
}

void NavMeshObstacle::OnEnable() { World::Current().Module<NavMeshWorld>().SourceChanged(this, true); }

void NavMeshObstacle::OnDisable() {
  if (NavMeshWorld* n = NavOf(false)) n->SourceChanged(this, false);
}

// --- NavMeshWorld::Impl ------------------------------------------------------------

void NavMeshWorld::Impl::Free() {
  // The crowd and the query use the mesh, so they go before it. Detour's free functions accept
  // null, which lets BuildNow call this on a half-made set.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  crowd = nullptr;
  query = nullptr;
  mesh = nullptr;
  polyCount = 0;
  walkableArea = 0;
}

// Finds the closest mesh point within maxDistance, searching a box of half extents `half` around
// p. On failure neither output is written, and either may be null.
bool NavMeshWorld::Impl::Nearest(glm::vec3 p, glm::vec3 half, float maxDistance, dtPolyRef* ref,
                                 glm::vec3* point) const {
  if (!query || !Finite(p)) return false;
  const float c[3] = {p.x, p.y, p.z};
  const float h[3] = {half.x, half.y, half.z};
  dtPolyRef r = 0;
  float pt[3];
  // Detour reports success with a zero reference when the box holds no polygon, so both are
  // tested.
  if (dtStatusFailed(query->findNearestPoly(c, h, &filter, &r, pt)) || r == 0) return false;
  // The box reaches further at its corners than along its axes: with half extents of 1, a point
  // off by (0.9, 0.9, 0) is inside it but about 1.27 away.
  if (glm::distance(p, ToGlm(pt)) > maxDistance) return false;
  if (ref) *ref = r;
  if (point) *point = ToGlm(pt);
  return true;
}

// `corners` must have room for three floats per point, up to maxCorners points. Returns the number
// of points, 0 on failure.
int NavMeshWorld::Impl::Straight(const float* start, const float* end, const dtPolyRef* path, int count,
                                 float* corners, int maxCorners) const {
  if (!query || count <= 0) return 0;
  int n = 0;
  if (dtStatusFailed(query->findStraightPath(start, end, path, count, corners, nullptr, nullptr, &n, maxCorners)))
    return 0;
  return n;
}

// --- NavMeshWorld ------------------------------------------------------------------

NavMeshWorld::NavMeshWorld() : _impl(std::make_unique<Impl>()) { _agents.reserve(kMaxAgents); }

NavMeshWorld::~NavMeshWorld() {
  // Agents can outlive the module, so their links to it are cut here.
  for (NavMeshAgent* a : _agents) {
    a->_nav = nullptr;
    a->_crowdIndex = -1;
  }
}

void NavMeshWorld::SetSettings(const NavMeshBuildSettings& settings) {
  _settings = Sanitize(settings);
  _dirty = true;
}

bool NavMeshWorld::IsBuilt() const { return _impl->Ready(); }

int NavMeshWorld::PolygonCount() const { return _impl->polyCount; }

float NavMeshWorld::WalkableArea() const { return _impl->walkableArea; }

void NavMeshWorld::DropMesh() {
  for (NavMeshAgent* a : _agents) a->_crowdIndex = -1;  // their crowd goes with the mesh
  _impl->Free();
}

void NavMeshWorld::Clear() {
  DropMesh();
  _builtSources.clear();
}

// Only marks the mesh; the rebuild waits for OnFrame, so ten changes in one frame cost one build.
// A source that is inactive and was not in the last build changes nothing.
void NavMeshWorld::SourceChanged(const Component* source, bool nowActive) {
  const bool built = std::find(_builtSources.begin(), _builtSources.end(), source->Id()) != _builtSources.end();
  // Reshaping a source of the current mesh, or one that comes or goes, makes it out of date.
  if (built || nowActive) _dirty = true;
}

bool NavMeshWorld::Build(const NavMeshBuildSettings& settings) { return BuildNow(settings, true); }

bool NavMeshWorld::BuildNow(const NavMeshBuildSettings& settings, bool reportEmpty) {
  _settings = Sanitize(settings);
  // Cleared before the work, so a build that fails is not tried again every frame but only after
  // the next change.
  _dirty = false;
  // The old mesh goes before the new one is known to work: after a failed build there is no mesh
  // at all.
  DropMesh();
  _builtSources.clear();

  World& world = World::Current();
  std::vector<NavMeshSurface*> surfaces;
  std::vector<NavMeshObstacle*> obstacles;
  world.FindObjectsOfType(surfaces, false);
  world.FindObjectsOfType(obstacles, false);
  std::erase_if(surfaces, [](NavMeshSurface* s) { return !IsSourceActive(s); });
  std::erase_if(obstacles, [](NavMeshObstacle* o) { return !IsSourceActive(o); });
  // Listed even if the build then fails, so that switching off one of these sources marks the mesh
  // again and leads to another try.
  for (auto* s : surfaces) _builtSources.push_back(s->Id());
  for (auto* o : obstacles) _builtSources.push_back(o->Id());
  if (surfaces.empty()) {
    if (reportEmpty) std::fprintf(stderr, "NavMeshWorld: nothing to build (no active NavMeshSurface)\n");
    return false;
  }

  NavBuildInput in;
  // Starting below zero lets a surface with no area still give the reference floor height.
  float largest = -1;
  for (NavMeshSurface* s : surfaces) {
    const glm::mat4& m = s->GetTransform().LocalToWorld();
    AddBox(in, m, s->Center(), s->Size());
    glm::vec3 lo, hi;
    s->GetWorldBounds(lo, hi);
    const float area = (hi.x - lo.x) * (hi.z - lo.z);
    // The largest footprint on xz sets the reference height, and on a tie the first one found
    // stays. The height is that of the centre of the top face: centre y 0 and size y 0.2,
    // untransformed, give 0.1.
    if (area > largest) {
      largest = area;
      in.referenceFloorY = glm::vec3(m * glm::vec4(s->Center() + glm::vec3(0, s->Size().y * 0.5f, 0), 1.0f)).y;
    }
  }
  for (NavMeshObstacle* o : obstacles) {
    NavBuildInput::Carve c;
    const glm::mat4& m = o->GetTransform().LocalToWorld();
    if (o->Shape() == NavMeshObstacleShape::Cylinder) {
      // The absolute value keeps a mirrored scale from giving a negative radius or height.
      const glm::vec3 scale = glm::abs(o->GetTransform().LossyScale());
      c.cylinder = true;
      // The carved shape stays a circle, so it takes the larger of the two scales: radius 0.5 with
      // scale (2, 1, 3) gives 1.5.
      c.radius = o->Radius() * std::max(scale.x, scale.z);
      c.height = o->Height() * scale.y;
      // The base is the bottom, straight down from the world centre by half the scaled height, so
      // a tilted cylinder is still carved upright.
      c.base = glm::vec3(m * glm::vec4(o->Center(), 1.0f)) - glm::vec3(0, c.height * 0.5f, 0);
    } else {
      glm::vec3 corners[8];
      BoxCorners(m, o->Center(), o->Size(), corners);
      // A box is carved as an upright prism: its outline on xz, from its lowest to its highest
      // corner. A tilted box therefore carves more than its own volume.
      c.hull = HullXZ(corners);
      c.hmin = c.hmax = corners[0].y;
      for (const glm::vec3& p : corners) {
        c.hmin = std::min(c.hmin, p.y);
        c.hmax = std::max(c.hmax, p.y);
      }
    }
    in.carves.push_back(std::move(c));
  }

  NavBuildOutput out;
  std::string error;
  if (!BuildNavMeshTile(in, _settings, out, error)) {
    std::fprintf(stderr, "NavMeshWorld: build failed: %s\n", error.c_str());
    return false;
  }
  Impl& im = *_impl;
  im.mesh = dtAllocNavMesh();
  if (!im.mesh || dtStatusFailed(im.mesh->init(out.data, out.size, DT_TILE_FREE_DATA))) {
    if (im.mesh) dtFreeNavMesh(im.mesh);
    im.mesh = nullptr;
    // DT_TILE_FREE_DATA gives the data to the mesh only once init succeeds; until then it has to
    // be freed here.
    dtFree(out.data);
    std::fprintf(stderr, "NavMeshWorld: build failed: could not load the built tile\n");
    return false;
  }
  im.query = dtAllocNavMeshQuery();
  im.crowd = dtAllocCrowd();
  // 4096 is the limit of search nodes for one query. The crowd's largest agent radius is twice the
  // build radius but at least 1: a radius of 0.7 gives 1.4, and 0.3 gives 1.
  if (!im.query || dtStatusFailed(im.query->init(im.mesh, 4096)) || !im.crowd ||
      !im.crowd->init(kMaxAgents, std::max(1.0f, _settings.agentRadius * 2.0f), im.mesh)) {
    im.Free();
    std::fprintf(stderr, "NavMeshWorld: build failed: out of memory for queries and the crowd\n");
    return false;
  }
  // Avoidance qualities, cheapest first; agents use the third (a good look for 40 walkers).
  dtObstacleAvoidanceParams ap = *im.crowd->getObstacleAvoidanceParams(0);
  const unsigned char quality[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  // Each slot starts from the crowd's own slot 0 parameters; only the velocity bias and the three
  // sampling numbers differ.
  for (int i = 0; i < 4; ++i) {
    ap.velBias = 0.5f;
    ap.adaptiveDivs = quality[i][0];
    ap.adaptiveRings = quality[i][1];
    ap.adaptiveDepth = quality[i][2];
    im.crowd->setObstacleAvoidanceParams(i, &ap);
  }
  im.polyCount = out.polyCount;
  im.walkableArea = out.walkableArea;
  // Comes last, when mesh, query and crowd all exist, because DropMesh took every agent's crowd
  // index away.
  PlaceAllAgents();
  return true;
}

bool NavMeshWorld::SamplePosition(glm::vec3 p, float maxDistance, glm::vec3* onMesh) const {
  if (!IsBuilt() || !std::isfinite(maxDistance) || maxDistance < 0) return false;
  // The cube searched has maxDistance as its half size; Nearest then narrows it to a sphere.
  return _impl->Nearest(p, glm::vec3(maxDistance), maxDistance, nullptr, onMesh);
}

bool NavMeshWorld::CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                                 NavMeshPathStatus* status) const {
  corners.clear();
  // Set first, so that every early return below leaves the path invalid and the corners empty.
  if (status) *status = NavMeshPathStatus::PathInvalid;
  const Impl& im = *_impl;
  if (!IsBuilt()) return false;
  const float d = NavMeshAgent::kDestinationDistance;
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start, end;
  if (!im.Nearest(from, glm::vec3(d), d, &startRef, &start) || !im.Nearest(to, glm::vec3(d), d, &endRef, &end))
    return false;
  dtPolyRef polys[Impl::kMaxPathPolys];
  int n = 0;
  const dtStatus st = im.query->findPath(startRef, endRef, &start.x, &end.x, &im.filter, polys, &n, Impl::kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  // A route that ends on another polygon is partial: the goal cannot be reached, or the route was
  // cut at kMaxPathPolys.
  const bool partial = polys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  if (polys[n - 1] != endRef) {
    float closest[3];
    if (dtStatusFailed(im.query->closestPointOnPoly(polys[n - 1], &end.x, closest, nullptr))) return false;
    // The end moves to the point of the last reached polygon nearest the goal, so that the corners
    // stay on the route found.
    end = ToGlm(closest);
  }
  float buf[Impl::kMaxPathCorners * 3];
  const int count = im.Straight(&start.x, &end.x, polys, n, buf, Impl::kMaxPathCorners);
  if (count == 0) return false;
  for (int i = 0; i < count; ++i) corners.push_back(ToGlm(&buf[i * 3]));
  if (status) *status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

void NavMeshWorld::OnFrame(FramePhase phase, float dt) {
  if (phase != FramePhase::Simulation) return;
  if (_dirty && _autoBuild) {
    if (_surfaceCount > 0) {
      BuildNow(_settings, false);  // quiet: the last floor may be going at the end of this frame
    } else if (IsBuilt()) {
      // _dirty stays set, so a build follows as soon as a surface is counted again. Until then
      // each frame costs only these checks.
      Clear();  // the last floor went away
    }
  }
  // Runs after any rebuild, so the agents move on the mesh that matches this frame's sources.
  Simulate(dt);
}

void NavMeshWorld::OnSceneLoaded(const std::string&) {
  // The mesh and the source ids belong to the scene before; the flag makes the next Simulation
  // phase build again when automatic building is on.
  Clear();
  _dirty = true;
}

}  // namespace Engine
