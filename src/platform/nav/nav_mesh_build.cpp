// Recast build of the single-tile navigation mesh: voxelise the floor boxes, carve the
// obstacles (before erosion, so that they are widened by the agent radius like walls),
// then regions, contours, polygons and the height detail.
#include <algorithm>
#include <cmath>
#include <memory>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "platform/nav/nav_mesh_private.h"

namespace Engine {
namespace {

// The deleters let each intermediate Recast stage sit in a unique_ptr, so every early return of
// BuildNavMeshTile frees whatever was allocated so far.
struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

constexpr unsigned short kWalkFlag = 1;  ///< polygon flag every query filter includes

// Plan area in square metres by the shoelace formula over x and z; slope is ignored, and the
// absolute value makes winding irrelevant. Vertices are in grid cells, hence the two factors of
// cs: a 10 by 4 cell rectangle with cs 0.2 sums to 80, and 80 * 0.5 * 0.04 gives 1.6.
float PolygonArea(const rcPolyMesh& m, int poly) {
  // Each polygon takes 2 * nvp entries: its vertex indices first, padded with RC_MESH_NULL_IDX,
  // then its edge neighbours, which are not read here.
  const unsigned short* p = &m.polys[poly * 2 * m.nvp];
  int n = 0;
  while (n < m.nvp && p[n] != RC_MESH_NULL_IDX) ++n;
  float area2 = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned short* a = &m.verts[p[i] * 3];
    const unsigned short* b = &m.verts[p[(i + 1) % n] * 3];
    area2 += static_cast<float>(a[0]) * b[2] - static_cast<float>(b[0]) * a[2];
  }
  return std::fabs(area2) * 0.5f * m.cs * m.cs;
}

}  // namespace

// Each failure returns false with `error` set and `out` still empty, since the results are stored
// only by the last steps.
bool BuildNavMeshTile(const NavBuildInput& in, const NavMeshBuildSettings& s, NavBuildOutput& out, std::string& error) {
  // Overwrites a data pointer already in `out` without freeing it, so the caller must have
  // released an earlier tile first.
  out = {};
  const int nverts = static_cast<int>(in.verts.size() / 3);
  const int ntris = static_cast<int>(in.tris.size() / 3);
  if (nverts == 0 || ntris == 0) {
    error = "no floor geometry";
    return false;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so voxel rounding never lets the agent
  // through where it would not fit. With ch 0.2, a height of 1.7 becomes 9 rows and a climb of 0.5
  // becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;      // isolated specks smaller than this go
  cfg.mergeRegionArea = 20 * 20;  // small regions merge into their neighbours
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch * 1.0f;
  // Only floor vertices set the bounds; an obstacle reaching past them does not enlarge the grid.
  rcCalcBounds(in.verts.data(), nverts, cfg.bmin, cfg.bmax);
  // Room above the highest floor for the agent's clearance, and a cell of margin around.
  cfg.bmax[1] += s.agentHeight + 1.0f;
  // Voxel tops round up to the next row, so the main floor is put just under a row boundary:
  // the mesh then lies on it instead of up to a cell height above.
  const float rows = std::ceil((in.referenceFloorY - (cfg.bmin[1] - 1.0f)) / cfg.ch);
  // With the floor at 0, bmin at 0 and ch 0.3, rows is 4 and the bottom becomes -1.197. The floor
  // top is then 3.99 rows up, rounds to row 4, and the mesh lies at 0.003.
  cfg.bmin[1] = in.referenceFloorY - rows * cfg.ch + 0.01f * cfg.ch;
  for (int axis : {0, 2}) {
    cfg.bmin[axis] -= cfg.cs;
    cfg.bmax[axis] += cfg.cs;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Widened before multiplying so that a huge grid cannot overflow int, and checked before the
  // height field is allocated.
  if (static_cast<long long>(cfg.width) * cfg.height > NavMeshWorld::kMaxGridCells) {
    error = "floor of " + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) +
            " cells is too large for cell size " + std::to_string(cfg.cs) + "; use a larger cellSize";
    return false;
  }

  rcContext ctx(false);
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the height field";
    return false;
  }
  // Triangles start as unwalkable and only upward-facing ones within the slope limit are marked,
  // which relies on the outward winding. The rest are still voxelised, as solid.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.verts.data(), nverts, in.tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb)) {
    error = "could not voxelise the floor";
    return false;
  }
  // This filter can make spans walkable again, so it runs before the two that take walkability
  // away; run later, it could restore ledges they had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = "could not build the compact height field";
    return false;
  }
  solid.reset();

  // An obstacle blocks the floor spans whose standing room (floor .. floor + agent height)
  // it overlaps, so the carve reaches down by the agent's height.
  for (const NavBuildInput::Carve& c : in.carves) {
    // For an agent 1.8 high on a floor at 0, a box from 1.5 to 2 carves from -0.3 and blocks the
    // floor, while one starting at 2.5 carves from 0.7 and leaves it open.
    if (c.cylinder) {
      const float base[3] = {c.base.x, c.base.y - s.agentHeight, c.base.z};
      rcMarkCylinderArea(&ctx, base, c.radius, c.height + s.agentHeight, RC_NULL_AREA, *chf);
    } else if (c.hull.size() >= 9) {
      rcMarkConvexPolyArea(&ctx, c.hull.data(), static_cast<int>(c.hull.size() / 3), c.hmin - s.agentHeight, c.hmax,
                           RC_NULL_AREA, *chf);
    }
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    error = "could not keep the agent radius from the walls";
    return false;
  }
  // The regions are grown from the distance field, so it must come first. The border size is 0
  // because a single tile has no neighbours to join.
  if (!rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "could not build the regions";
    return false;
  }
  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "could not trace the contours";
    return false;
  }
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "could not build the polygons";
    return false;
  }
  // Erosion and carving can remove all the floor without any step failing, so the empty result is
  // caught here with a useful reason.
  if (pmesh->npolys == 0) {
    error = "no walkable floor is left (floors narrower than two agent radii, or covered by obstacles)";
    return false;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "could not build the height detail";
    return false;
  }
  chf.reset();
  cset.reset();

  float area = 0;
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Recast leaves the flags for the caller to fill, and a polygon with flag 0 passes no query
    // filter.
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    if (pmesh->flags[i]) area += PolygonArea(*pmesh, i);
  }

  // The parameters only borrow the arrays of pmesh and dmesh, so both must live until
  // dtCreateNavMeshData has copied them.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes these three in metres, unlike the voxel counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
    error = "could not pack the mesh (too many vertices for one tile?)";
    return false;
  }
  out.polyCount = pmesh->npolys;
  out.walkableArea = area;
  return true;
}

}  // namespace Engine
