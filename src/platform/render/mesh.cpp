#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include <glm/gtc/constants.hpp>

namespace Engine {
namespace {

struct Library {
  std::mutex mutex;
  // Handles are made from raw pointers to these meshes. Each mesh is a separate heap object, so
  // growth of the vector moves only the unique_ptrs and the addresses stay good; removing an entry
  // would leave its handles dangling.
  std::vector<std::unique_ptr<MeshData>> meshes;
  std::map<std::string, MeshHandle> byKey;
  std::uint32_t nextId = 1;
};
Library& Lib() {
  static Library lib;
  return lib;
}

class Builder {
 public:
  explicit Builder(std::string name) { _m.name = std::move(name); }
  // Brings the normal to unit length, so callers may pass any non-zero vector, and returns the new
  // vertex's index. Indices are 16 bits wide, so a shape beyond 65536 vertices would wrap here.
  std::uint16_t Vertex(glm::vec3 p, glm::vec3 n) {
    _m.vertices.push_back({p, glm::normalize(n)});
    return static_cast<std::uint16_t>(_m.vertices.size() - 1);
  }
  void Tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    _m.indices.insert(_m.indices.end(), {a, b, c});
  }
  void QuadIdx(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  /// Disc of `segments` triangles facing `normal`, centred at `centre`.
  void Cap(glm::vec3 centre, float radius, int segments, glm::vec3 normal) {
    std::uint16_t c = Vertex(centre, normal);
    std::uint16_t first = static_cast<std::uint16_t>(_m.vertices.size());
    // The rim's first point is stored again at the end, so the triangle loop needs no wrap-around:
    // 32 segments give 1 + 33 = 34 vertices. The disc is horizontal whatever the normal, which
    // only sets shading and, through Finish, the winding.
    for (int i = 0; i <= segments; ++i) {
      float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
      Vertex(centre + glm::vec3(std::cos(a), 0, std::sin(a)) * radius, normal);
    }
    for (int i = 0; i < segments; ++i)
      Tri(c, static_cast<std::uint16_t>(first + i), static_cast<std::uint16_t>(first + i + 1));
  }
  MeshData Finish() {
    // Generators only care about positions and normals; winding is made counter-clockwise
    // seen from outside here, where the outside is where the vertex normals point.
    for (std::size_t i = 0; i + 2 < _m.indices.size(); i += 3) {
      const MeshVertex& a = _m.vertices[_m.indices[i]];
      const MeshVertex& b = _m.vertices[_m.indices[i + 1]];
      const MeshVertex& c = _m.vertices[_m.indices[i + 2]];
      glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      // A negative dot product means the face points against its vertex normals, and swapping two
      // corners reverses it. A zero-area triangle gives 0 and is left alone.
      if (glm::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(_m.indices[i + 1], _m.indices[i + 2]);
    }
    return std::move(_m);
  }

 private:
  MeshData _m;
};

void ComputeBounds(MeshData& m) {
  if (m.vertices.empty()) return;
  m.boundsMin = m.boundsMax = m.vertices[0].position;
  for (const MeshVertex& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

// Returns an empty handle when the key is unknown. The lock ends with the call, so another thread
// may add the key right afterwards; Cached therefore checks again before inserting.
MeshHandle Find(const std::string& key) {
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  auto it = lib.byKey.find(key);
  return it != lib.byKey.end() ? it->second : MeshHandle();
}

/// The cached mesh of `key`, built once; `coarse` (when given) is its lighter stand-in for
/// objects small on the screen, linked before the mesh is handed out.
template <class Build>
MeshHandle Cached(const std::string& key, Build build, MeshHandle coarse = MeshHandle()) {
  if (MeshHandle h = Find(key)) return h;
  // Runs without the lock, since Create takes the same non-recursive mutex and would otherwise
  // deadlock.
  MeshHandle h = Meshes::Create(build());
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  if (auto it = lib.byKey.find(key); it != lib.byKey.end()) return it->second;  // built by another thread meanwhile
  if (coarse && coarse->subMeshes.size() == h->subMeshes.size() && coarse.Get() != h.Get())
    const_cast<MeshData*>(h.Get())->coarse = coarse.Get();  // owned by the library; not yet shared
  lib.byKey.emplace(key, h);
  return h;
}

// Round meshes keep at least this many segments around in their coarse stand-in.
constexpr int kCoarsestRound = 8;

// u × v = n for each face of the cube.
struct Face {
  glm::vec3 n, u, v;
};
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

MeshData BuildRoundedBox(float r, int steps, const std::string& name) {
  Builder b(name);
  // Grid coordinates across one face (cube of half size 1): the rounded band on each side
  // gets `steps` rows at equal angles, the flat middle one quad.
  if (r <= 0) steps = 0;
  // With r = 0.25 and 2 steps the coordinates are -1, -0.854, -0.75, 0.75, 0.854 and 1. The
  // tangent spaces the bevel rows evenly by angle, here 22.5 degrees apart. With 0 steps both
  // loops are skipped, so nothing is divided by zero.
  std::vector<float> coords;
  for (int k = steps; k >= 1; --k)
    coords.push_back(-(1 - r) - r * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) / steps));
  coords.push_back(-(1 - r));
  coords.push_back(1 - r);
  for (int k = 1; k <= steps; ++k)
    coords.push_back((1 - r) + r * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) / steps));
  const int n = static_cast<int>(coords.size());
  for (const Face& f : kFaces) {
    std::uint16_t base = static_cast<std::uint16_t>(0);
    bool first = true;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        glm::vec3 p = f.n + coords[i] * f.u + coords[j] * f.v;
        // The nearest point of a core box with half size 1 - r. Going out from it by r along the
        // normal gives the surface: in the flat middle the point stays where it was, while edges
        // and corners land on a cylinder or sphere. With r = 0 the offset is zero, so the face
        // normal is used.
        glm::vec3 inner = glm::clamp(p, glm::vec3(-(1 - r)), glm::vec3(1 - r));
        glm::vec3 d = p - inner;
        glm::vec3 normal = glm::length(d) > 1e-5f ? glm::normalize(d) : f.n;
        glm::vec3 pos = r > 0 ? inner + normal * r : p;
        std::uint16_t idx = b.Vertex(pos * 0.5f, normal);
        if (first) base = idx, first = false;
      }
    for (int j = 0; j + 1 < n; ++j)
      for (int i = 0; i + 1 < n; ++i) {
        auto at = [&](int x, int y) { return static_cast<std::uint16_t>(base + y * n + x); };
        b.QuadIdx(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
  }
  return b.Finish();
}

}  // namespace

namespace Meshes {

MeshHandle Create(MeshData data) {
  // Without submeshes the whole index list becomes one, so each mesh in the library has at least
  // one.
  if (data.subMeshes.empty()) data.subMeshes.push_back({0, static_cast<std::uint32_t>(data.indices.size())});
  for (MeshVertex& v : data.vertices)
    if (glm::dot(v.normal, v.normal) < 1e-12f) v.normal = glm::vec3(0, 1, 0);
  if (data.vertices.size() > 65535) {
    std::fprintf(stderr, "Meshes::Create: mesh '%s' has %zu vertices, more than 16-bit indices reach; dropped\n",
                 data.name.c_str(), data.vertices.size());
    // Emptied rather than refused: the caller still gets a handle to a mesh with its own id, but
    // one without vertices or indices.
    data.vertices.clear();
    data.indices.clear();
    data.subMeshes.assign(1, SubMesh{});
  }
  ComputeBounds(data);
  Library& lib = Lib();
  std::lock_guard<std::mutex> lock(lib.mutex);
  auto owned = std::make_unique<MeshData>(std::move(data));
  owned->id = lib.nextId++;
  MeshHandle h(owned.get());
  lib.meshes.push_back(std::move(owned));
  return h;
}

std::size_t Count() {
  std::lock_guard<std::mutex> lock(Lib().mutex);
  return Lib().meshes.size();
}

MeshHandle Box() {
  return Cached("Box", [] {
    Builder b("Box");
    for (const Face& f : kFaces) {
      glm::vec3 c = f.n * 0.5f;
      // Each face has four corners of its own, 24 in all, since a shared corner could hold just
      // one normal and the edges would shade as if round.
      auto v0 = b.Vertex(c - 0.5f * f.u - 0.5f * f.v, f.n);
      auto v1 = b.Vertex(c + 0.5f * f.u - 0.5f * f.v, f.n);
      auto v2 = b.Vertex(c + 0.5f * f.u + 0.5f * f.v, f.n);
      auto v3 = b.Vertex(c - 0.5f * f.u + 0.5f * f.v, f.n);
      b.QuadIdx(v0, v1, v2, v3);
    }
    return b.Finish();
  });
}

MeshHandle RoundedBox(float radius01) {
  float r = std::isfinite(radius01) ? std::clamp(radius01, 0.0f, 1.0f) : 0.25f;
  r = std::round(r * 100) / 100;  // nearby radii share one mesh
  char key[48], coarseKey[48];
  std::snprintf(key, sizeof key, "RoundedBox:%.2f", r);
  std::snprintf(coarseKey, sizeof coarseKey, "RoundedBox:%.2f:coarse", r);
  if (MeshHandle h = Find(key)) return h;
  // Small on the screen, one bevel row per edge reads the same as three.
  MeshHandle coarse = r > 0 ? Cached(coarseKey, [&] { return BuildRoundedBox(r, 1, key); }) : MeshHandle();
  return Cached(key, [&] { return BuildRoundedBox(r, 2, key); }, coarse);
}

MeshHandle Cylinder(int segments) {
  segments = std::clamp(segments, 3, 128);
  const std::string key = "Cylinder:" + std::to_string(segments);
  if (MeshHandle h = Find(key)) return h;
  const MeshHandle coarse = segments > kCoarsestRound + 2 ? Cylinder(std::max(segments / 2, kCoarsestRound)) : MeshHandle();
  return Cached(key, [&] {
    Builder b("Cylinder");
    for (int i = 0; i < segments; ++i) {
      float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
      float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
      glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
      auto p0 = b.Vertex(d0 * 0.5f + glm::vec3(0, -0.5f, 0), d0);
      auto p1 = b.Vertex(d1 * 0.5f + glm::vec3(0, -0.5f, 0), d1);
      auto p2 = b.Vertex(d1 * 0.5f + glm::vec3(0, 0.5f, 0), d1);
      auto p3 = b.Vertex(d0 * 0.5f + glm::vec3(0, 0.5f, 0), d0);
      b.QuadIdx(p0, p1, p2, p3);
    }
    b.Cap({0, 0.5f, 0}, 0.5f, segments, {0, 1, 0});
    b.Cap({0, -0.5f, 0}, 0.5f, segments, {0, -1, 0});
    return b.Finish();
  }, coarse);
}

MeshHandle Cone(int segments) {
  segments = std::clamp(segments, 3, 128);
  const std::string key = "Cone:" + std::to_string(segments);
  if (MeshHandle h = Find(key)) return h;
  const MeshHandle coarse = segments > kCoarsestRound + 2 ? Cone(std::max(segments / 2, kCoarsestRound)) : MeshHandle();
  return Cached(key, [&] {
    Builder b("Cone");
    for (int i = 0; i < segments; ++i) {
      float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
      float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
      float am = (a0 + a1) * 0.5f;
      // The side drops 1 in height over 0.5 in radius, so its direction (0.5, -1), radius first,
      // is perpendicular to (1, 0.5). Vertex scales the result to unit length.
      auto slope = [](float a) { return glm::vec3(std::cos(a), 0.5f, std::sin(a)); };
      auto p0 = b.Vertex(glm::vec3(std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f), slope(a0));
      auto p1 = b.Vertex(glm::vec3(std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f), slope(a1));
      // The tip has no single normal, so each triangle gets its own tip vertex, with the normal
      // halfway between its two base corners.
      auto tip = b.Vertex(glm::vec3(0, 0.5f, 0), slope(am));
      b.Tri(p0, p1, tip);
    }
    b.Cap({0, -0.5f, 0}, 0.5f, segments, {0, -1, 0});
    return b.Finish();
  }, coarse);
}

MeshHandle Sphere(int rings) {
  rings = std::clamp(rings, 3, 64);
  const std::string key = "Sphere:" + std::to_string(rings);
  if (MeshHandle h = Find(key)) return h;
  const MeshHandle coarse = rings >= 8 ? Sphere(std::max(rings / 2, 5)) : MeshHandle();
  return Cached(key, [&] {
    Builder b("Sphere");
    const int segs = rings * 2;
    for (int j = 0; j <= rings; ++j)
      for (int i = 0; i <= segs; ++i) {
        float phi = glm::pi<float>() * static_cast<float>(j) / static_cast<float>(rings);
        float th = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segs);
        glm::vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
        b.Vertex(n * 0.5f, n);
      }
    for (int j = 0; j < rings; ++j)
      for (int i = 0; i < segs; ++i) {
        auto at = [&](int x, int y) { return static_cast<std::uint16_t>(y * (segs + 1) + x); };
        // At the poles a whole row falls on one point, so one triangle of each quad has no area:
        // the first is left out in the top strip, the second in the bottom strip.
        if (j > 0) b.Tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        if (j + 1 < rings) b.Tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      }
    return b.Finish();
  }, coarse);
}

MeshHandle Capsule(float radius, int segments) {
  float r = std::isfinite(radius) ? std::clamp(radius, 0.05f, 0.5f) : 0.25f;
  r = std::round(r * 100) / 100;
  segments = std::clamp(segments, 8, 64) / 4 * 4;
  char key[48];
  std::snprintf(key, sizeof key, "Capsule:%.2f:%d", r, segments);
  if (MeshHandle h = Find(key)) return h;
  const MeshHandle coarse = segments >= 16 ? Capsule(r, segments / 2) : MeshHandle();
  return Cached(key, [&] {
    Builder b("Capsule");
    const int half = segments / 4;  // rows per hemisphere
    // Keeps the total height at 1 whatever the radius. At r = 0.5 the two hemisphere centres meet
    // and the shape is a sphere.
    const float yc = 0.5f - r;
    int rows = 0;
    for (int hemi = 0; hemi < 2; ++hemi)
      for (int k = 0; k <= half; ++k, ++rows) {
        // The equator is a row in both halves, at yc and at -yc, and the strip between these rows
        // forms the straight side. With 16 segments, half is 4 and there are 10 rows.
        float phi = glm::half_pi<float>() * (hemi == 0 ? static_cast<float>(k) : static_cast<float>(half + k)) /
                    static_cast<float>(half);
        float centre = hemi == 0 ? yc : -yc;
        for (int i = 0; i <= segments; ++i) {
          float th = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
          glm::vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
          b.Vertex(glm::vec3(0, centre, 0) + n * r, n);
        }
      }
    for (int j = 0; j + 1 < rows; ++j)
      for (int i = 0; i < segments; ++i) {
        auto at = [&](int x, int y) { return static_cast<std::uint16_t>(y * (segments + 1) + x); };
        if (j > 0) b.Tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        if (j + 2 < rows) b.Tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
      }
    return b.Finish();
  }, coarse);
}

MeshHandle Torus(float minorRadiusRatio) {
  float q = std::isfinite(minorRadiusRatio) ? std::clamp(minorRadiusRatio, 0.02f, 0.5f) : 0.25f;
  q = std::round(q * 100) / 100;
  char key[32], coarseKey[40];
  std::snprintf(key, sizeof key, "Torus:%.2f", q);
  std::snprintf(coarseKey, sizeof coarseKey, "Torus:%.2f:coarse", q);
  if (MeshHandle h = Find(key)) return h;
  // A multiple of 4 around the tube puts rows at its top and bottom.
  auto build = [q](int us, int vs) {
    Builder b("Torus");
    // The outer radius stays 0.5 for any ratio: q = 0.25 gives a tube radius of 0.125 around a
    // circle of 0.375. At q = 0.5 both are 0.25 and the hole closes.
    const float minor = 0.5f * q, major = 0.5f - minor;
    for (int j = 0; j <= vs; ++j)
      for (int i = 0; i <= us; ++i) {
        float u = glm::two_pi<float>() * static_cast<float>(i) / us;
        float v = glm::two_pi<float>() * static_cast<float>(j) / vs;
        glm::vec3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
        glm::vec3 c(std::cos(u) * major, 0, std::sin(u) * major);
        b.Vertex(c + n * minor, n);
      }
    for (int j = 0; j < vs; ++j)
      for (int i = 0; i < us; ++i) {
        auto at = [&](int x, int y) { return static_cast<std::uint16_t>(y * (us + 1) + x); };
        b.QuadIdx(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
      }
    return b.Finish();
  };
  const MeshHandle coarse = Cached(coarseKey, [&] { return build(12, 8); });
  return Cached(key, [&] { return build(24, 12); }, coarse);
}

MeshHandle Quad() {
  return Cached("Quad", [] {
    Builder b("Quad");
    glm::vec3 up(0, 1, 0);
    // C++ leaves the order of these four Vertex calls open, which does not matter here: each
    // passes the index of its own corner.
    b.QuadIdx(b.Vertex({-0.5f, 0, -0.5f}, up), b.Vertex({0.5f, 0, -0.5f}, up), b.Vertex({0.5f, 0, 0.5f}, up),
              b.Vertex({-0.5f, 0, 0.5f}, up));
    return b.Finish();
  });
}

MeshHandle Disc() {
  if (MeshHandle h = Find("Disc")) return h;
  const MeshHandle coarse = Cached("Disc:coarse", [] {
    Builder b("Disc");
    b.Cap({0, 0, 0}, 0.5f, 16, {0, 1, 0});
    return b.Finish();
  });
  return Cached("Disc", [] {
    Builder b("Disc");
    b.Cap({0, 0, 0}, 0.5f, 32, {0, 1, 0});
    return b.Finish();
  }, coarse);
}

}  // namespace Meshes
}  // namespace Engine
