#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

using namespace Engine;

namespace {
struct Case {
  const char* name;
  MeshHandle (*make)();
  bool fullWidth;   // reaches ±0.5 on x and z
  float halfHeight;  // reach along y
};
// Lambdas without captures convert to plain function pointers, so a mesh is built when a test
// calls `make`, not while the table is initialised.
const Case kCases[] = {
    {"Box", [] { return Meshes::Box(); }, true, 0.5f},
    {"Disc", [] { return Meshes::Disc(); }, true, 0.0f},
    {"RoundedBox", [] { return Meshes::RoundedBox(0.3f); }, true, 0.5f},
    {"Cylinder", [] { return Meshes::Cylinder(); }, true, 0.5f},
    {"Cone", [] { return Meshes::Cone(); }, true, 0.5f},
    {"Sphere", [] { return Meshes::Sphere(); }, true, 0.5f},
    {"Capsule", [] { return Meshes::Capsule(0.25f); }, false, 0.5f},
    {"Torus", [] { return Meshes::Torus(0.3f); }, true, 0.15f},
};
}  // namespace

TEST(Meshes, LibraryMeshesFitTheUnitBoxWithUnitOutwardNormals) {
  for (const Case& c : kCases) {
    for (bool coarse : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (coarse ? " (coarse)" : ""));
      MeshHandle m = c.make();
      if (coarse && !m->coarse) continue;
      if (coarse) m = MeshHandle(m->coarse);
      ASSERT_TRUE(m);
      ASSERT_FALSE(m->indices.empty());
      EXPECT_EQ(m->indices.size() % 3, 0u);
      EXPECT_NEAR(m->boundsMin.y, -c.halfHeight, 1e-4f);
      EXPECT_NEAR(m->boundsMax.y, c.halfHeight, 1e-4f);
      for (int axis : {0, 2}) {
        EXPECT_GE(m->boundsMin[axis], -0.5f - 1e-4f);
        EXPECT_LE(m->boundsMax[axis], 0.5f + 1e-4f);
        if (c.fullWidth) {
          // Looser than the limits above because a ring of few segments need not have a vertex on
          // the axis: with 16 segments the reach can drop to 0.5 * cos(180°/16), about 0.490.
          EXPECT_NEAR(m->boundsMax[axis], 0.5f, 2e-2f);
        }
      }
      for (const MeshVertex& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      // Every triangle faces where its normals point (outside), so back-face culling keeps it.
      int inward = 0;
      for (std::size_t i = 0; i < m->indices.size(); i += 3) {
        const auto& a = m->vertices[m->indices[i]];
        const auto& b = m->vertices[m->indices[i + 1]];
        const auto& d = m->vertices[m->indices[i + 2]];
        // The winding gives the side: for a = (0,0,0), b = (0,0,1), d = (1,0,0) the cross product
        // is (0,1,0), so the triangle faces up.
        glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        // The small negative margin lets triangles with no area through, whose cross product is
        // zero but for rounding.
        if (glm::dot(face, a.normal + b.normal + d.normal) < -1e-7f) ++inward;
      }
      EXPECT_EQ(inward, 0);
    }
  }
}

TEST(Meshes, CoarseStandInsAreTheSameShapeInFewerTriangles) {
  for (const Case& c : kCases) {
    MeshHandle m = c.make();
    if (!m->coarse) continue;  // the plain box has nothing to spare
    SCOPED_TRACE(c.name);
    const MeshData& lo = *m->coarse;
    EXPECT_NE(lo.id, m->id);
    EXPECT_LE(lo.indices.size() * 2, m->indices.size());  // at most half the triangles
    EXPECT_EQ(lo.subMeshes.size(), m->subMeshes.size());
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(lo.boundsMin[axis], m->boundsMin[axis], 0.03f);
      EXPECT_NEAR(lo.boundsMax[axis], m->boundsMax[axis], 0.03f);
    }
  }
  // Too few segments to lose any: no stand-in.
  EXPECT_EQ(Meshes::Cylinder(8)->coarse, nullptr);
  EXPECT_EQ(Meshes::Box()->coarse, nullptr);
}

TEST(Meshes, FlatMeshesLieInTheFloorPlaneFacingUp) {
  for (MeshHandle m : {Meshes::Quad(), Meshes::Disc()}) {
    EXPECT_FLOAT_EQ(m->boundsMin.y, 0);
    EXPECT_FLOAT_EQ(m->boundsMax.y, 0);
    EXPECT_NEAR(m->boundsMax.x, 0.5f, 1e-4f);
    for (const MeshVertex& v : m->vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  }
}

TEST(Meshes, RepeatedRequestsShareOneCachedMesh) {
  EXPECT_EQ(Meshes::Cylinder(12), Meshes::Cylinder(12));
  // Parameters that differ this little must share one cache entry.
  EXPECT_EQ(Meshes::RoundedBox(0.25f), Meshes::RoundedBox(0.2501f));
  EXPECT_NE(Meshes::Cylinder(12), Meshes::Cylinder(16));
  std::size_t before = Meshes::Count();
  Meshes::Box();
  Meshes::Box();
  // At most one more, not exactly one: an earlier test may already have put the box in the cache.
  EXPECT_LE(Meshes::Count(), before + 1);
}

TEST(Meshes, OutOfRangeParametersAreClampedNotFatal) {
  // NaN fails every ordered comparison, so it needs its own check beside the values that are
  // merely too large or too small.
  EXPECT_TRUE(Meshes::RoundedBox(NAN));
  EXPECT_TRUE(Meshes::RoundedBox(7.0f));
  EXPECT_TRUE(Meshes::Torus(-1.0f));
  EXPECT_TRUE(Meshes::Cylinder(1));
  EXPECT_GE(Meshes::Cylinder(1)->vertices.size(), 3u * 4);
}

TEST(Materials, UnknownNamesGiveWhiteAndRegisteredOnesAreCopies) {
  Material m = Materials::Get("NoSuchMaterial");
  EXPECT_EQ(m.name, "NoSuchMaterial");
  EXPECT_EQ(m.color, glm::vec4(1));
  Materials::Register({"TestTeal", {0, 0.6f, 0.6f, 1}});
  Material a = Materials::Get("TestTeal");
  // Changes only the local copy; the next lookup must still give the registered teal.
  a.color = glm::vec4(1, 0, 0, 1);
  EXPECT_EQ(Materials::Get("TestTeal").color, glm::vec4(0, 0.6f, 0.6f, 1));
  EXPECT_TRUE(Materials::Get("Glass").transparent);
}
