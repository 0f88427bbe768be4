#pragma once
// Procedural meshes for the toy-like low-poly look. Every library mesh is unit sized: it fits
// the 1×1×1 box centred at the origin (cylinder, cone and capsule stand along y). Meshes are
// built once, cached for the life of the process and shared by every renderer.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

/// A range of indices drawn with one material (material i draws submesh i).
struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct MeshData {
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  ///< triangles, counter-clockwise seen from outside
  std::vector<SubMesh> subMeshes;      ///< at least one
  glm::vec3 boundsMin{0}, boundsMax{0};
  std::uint32_t id = 0;                ///< unique, never reused; GPU buffers are keyed by it
  /// The same shape in fewer triangles (same submeshes, nearly the same bounds), drawn instead
  /// when the object covers only a small part of the screen; null when there is none.
  const MeshData* coarse = nullptr;
};

/// A shared, immutable mesh. Empty handles draw nothing.
class MeshHandle {
 public:
  MeshHandle() = default;
  explicit MeshHandle(const MeshData* data) : _data(data) {}
  const MeshData* operator->() const { return _data; }
  const MeshData& operator*() const { return *_data; }
  const MeshData* Get() const { return _data; }
  explicit operator bool() const { return _data != nullptr; }
  bool operator==(const MeshHandle&) const = default;
  std::uint32_t Id() const { return _data ? _data->id : 0; }

 private:
  const MeshData* _data = nullptr;
};

namespace Meshes {
MeshHandle Box();
/// A box with rounded edges; `radius01` is the edge radius as a fraction of the half size. [0..1]
MeshHandle RoundedBox(float radius01 = 0.25f);
MeshHandle Cylinder(int segments = 24);
MeshHandle Cone(int segments = 24);
MeshHandle Sphere(int rings = 12);
/// Total height 1 along y; `radius` of the round ends. [Limit: 0.05 .. 0.5]
MeshHandle Capsule(float radius = 0.25f, int segments = 16);
/// A ring lying flat in the xz plane, outer radius 0.5; the tube radius is
/// `minorRadiusRatio` × 0.5. [Limit: 0.02 .. 0.5]
MeshHandle Torus(float minorRadiusRatio = 0.25f);
MeshHandle Quad();  ///< 1×1 in the xz plane, facing +y
MeshHandle Disc();  ///< radius 0.5 in the xz plane, facing +y

/// Registers a mesh built elsewhere (normals are taken as given, bounds are computed).
/// Meshes live until the process ends, so build them once, not per object.
MeshHandle Create(MeshData data);
/// Number of meshes created so far (the cache makes repeated requests free).
std::size_t Count();
}  // namespace Meshes

}  // namespace Engine
