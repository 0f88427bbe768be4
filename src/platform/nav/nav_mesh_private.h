#pragma once
// Detour-side state of NavMeshWorld, shared by nav_mesh.cpp and nav_mesh_agent.cpp.
#include <string>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"

namespace Engine {

/// What the mesh is built from, in world space.
struct NavBuildInput {
  std::vector<float> verts;  ///< floor boxes, x y z per vertex
  std::vector<int> tris;     ///< three vertex indices per triangle, wound outward
  struct Carve {
    bool cylinder = false;
    std::vector<float> hull;  ///< box footprint on the xz plane (x y z per corner, y unused)
    float hmin = 0, hmax = 0; ///< box vertical extent, metres
    glm::vec3 base{0};        ///< cylinder bottom centre
    float radius = 0, height = 0;
  };
  std::vector<Carve> carves;
  float referenceFloorY = 0;  ///< height of the main floor's top, which the voxel rows are aligned to
};

/// Built tile data for dtNavMesh (owned by the caller, dtFree it), plus figures of the build.
struct NavBuildOutput {
  unsigned char* data = nullptr;
  int size = 0;
  int polyCount = 0;
  float walkableArea = 0;  ///< m²
};

/// Runs Recast on the input. False with a reason in `error` on failure.
bool BuildNavMeshTile(const NavBuildInput& input, const NavMeshBuildSettings& settings, NavBuildOutput& out,
                      std::string& error);

struct NavMeshWorld::Impl {
  static constexpr int kMaxPathPolys = 256;    ///< polygons of one path query
  static constexpr int kMaxPathCorners = 128;  ///< corners of one straight path

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  int polyCount = 0;
  float walkableArea = 0;
  std::vector<ObjectRef<NavMeshAgent>> arrived;  ///< arrivals of one frame, raised after the crowd pass
  /// Where an agent that moves (or may) stands at the start of a crowd pass, how far off it
  /// sees an agent at rest (beyond that one's radius), and its crowd slot.
  struct Mover {
    float x, z, range;
    int idx;
  };
  std::vector<Mover> movers;  ///< scratch of one pass
  std::vector<int> parked;    ///< crowd slots sitting the pass out, made active again after it
  std::vector<int> watched;   ///< slots at rest that walkers see as fixed obstacles this pass (see ParkResting)

  Impl() {
    arrived.reserve(NavMeshWorld::kMaxAgents);
    movers.reserve(NavMeshWorld::kMaxAgents);
    parked.reserve(NavMeshWorld::kMaxAgents);
    watched.reserve(NavMeshWorld::kMaxAgents);
  }
  ~Impl() { Free(); }
  void Free();
  bool Ready() const { return mesh && query && crowd; }
  /// Nearest polygon and point within a box of half size `half` around p, and within `maxDistance`.
  bool Nearest(glm::vec3 p, glm::vec3 half, float maxDistance, dtPolyRef* ref, glm::vec3* point) const;
  /// Corners of the straight path through `path` from `start` to `end`; returns their number.
  int Straight(const float* start, const float* end, const dtPolyRef* path, int count, float* corners,
               int maxCorners) const;
};

inline glm::vec3 ToGlm(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace Engine
