#pragma once
// The navigation facility of a world: one navigation mesh built from the level's floor
// surfaces and obstacles (Recast), queries on it, and the crowd that moves the agents
// (DetourCrowd, see nav_mesh_agent.h).
//
// Building. Build() reads every active NavMeshSurface (the top faces of their boxes are the
// floor) and every active NavMeshObstacle (carved out, widened by the agent radius) at that
// moment. An obstacle blocks the floor under it when it overlaps the agent's height above
// that floor, so a table-high machine blocks and a beam overhead does not. Obstacles are
// read as they stand at build time; moving one later changes nothing until the next build.
//
// When it builds by itself. The mesh is out of date when the module is created, after a
// scene load (the old mesh is dropped at once), and when a surface or obstacle is enabled,
// disabled, destroyed or reshaped after the last build. At the next Simulation phase an
// out-of-date mesh is rebuilt with the last settings, provided some surface is active and
// AutoBuild() is on. A level that builds explicitly in its scene builder is not rebuilt.
//
// Agents. Every enabled NavMeshAgent is a crowd agent while a mesh exists (room for
// kMaxAgents). The crowd runs in FramePhase::Simulation with the frame time. A rebuild
// re-places every agent where it stands and asks again for the destination it had.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace Engine {

class NavMeshAgent;

enum class NavMeshPathStatus {
  PathComplete,  ///< the path ends at the destination
  PathPartial,   ///< the destination cannot be reached; the path ends as close to it as possible
  PathInvalid,   ///< no path (no mesh, or a start or destination off the mesh)
};

/// Walkable floor: an axis-aligned box in the object's local space whose top face is walked on.
/// The box's sides and underside are solid, so a raised platform is a separate floor whose
/// edges are not stepped over unless lower than the agent's climb.
class NavMeshSurface : public Component {
 public:
  glm::vec3 Center() const { return _center; }
  void SetCenter(glm::vec3 center);
  glm::vec3 Size() const { return _size; }
  /// Negative or non-finite components are refused with a message (the old size stays).
  void SetSize(glm::vec3 size);
  /// World-space bounds of the box.
  void GetWorldBounds(glm::vec3& min, glm::vec3& max) const;
  /// The eight corners of the box in world space.
  void GetWorldCorners(glm::vec3 (&corners)[8]) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  glm::vec3 _center{0.0f};                ///< local space
  glm::vec3 _size{10.0f, 0.0f, 10.0f};    ///< local space, metres; y = 0 is a flat sheet
};

enum class NavMeshObstacleShape { Box, Cylinder };

/// Something agents walk around: carved out of the mesh at build time.
class NavMeshObstacle : public Component {
 public:
  NavMeshObstacleShape Shape() const { return _shape; }
  void SetShape(NavMeshObstacleShape shape);
  /// Centre of the box or of the cylinder, local space.
  glm::vec3 Center() const { return _center; }
  void SetCenter(glm::vec3 center);
  /// Box size, local space. Negative or non-finite components are refused with a message.
  glm::vec3 Size() const { return _size; }
  void SetSize(glm::vec3 size);
  /// Cylinder radius and height, local space; the cylinder stands upright in the world
  /// (its radius scaled by the larger of the object's x and z scales).
  float Radius() const { return _radius; }
  void SetRadius(float radius);
  float Height() const { return _height; }
  void SetHeight(float height);
  void SetBox(glm::vec3 center, glm::vec3 size);
  void SetCylinder(glm::vec3 center, float radius, float height);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed();
  NavMeshObstacleShape _shape = NavMeshObstacleShape::Box;
  glm::vec3 _center{0.0f};
  glm::vec3 _size{1.0f};
  float _radius = 0.5f;  ///< metres [Limit: >= 0]
  float _height = 2.0f;  ///< metres [Limit: >= 0]
};

struct NavMeshBuildSettings {
  float cellSize = 0.2f;        ///< horizontal voxel size, metres [Limit: 0.02 .. 2]
  float cellHeight = 0.1f;      ///< vertical voxel size, metres [Limit: 0.01 .. 1]
  float agentRadius = 0.4f;     ///< the floor is kept this far from walls and obstacles, metres [Limit: >= 0]
  float agentHeight = 1.8f;     ///< clearance needed above the floor, metres [Limit: > 0]
  float agentMaxClimb = 0.3f;   ///< highest step walked up or down, metres [Limit: >= 0]
  float agentMaxSlope = 45.0f;  ///< steepest walkable slope, degrees [Limit: 0 .. 89]
};

class NavMeshWorld final : public WorldModule {
 public:
  static constexpr int kMaxAgents = 128;          ///< crowd agents at once
  static constexpr int kMaxGridCells = 16 << 20;  ///< voxel columns of one build

  NavMeshWorld();
  ~NavMeshWorld() override;

  /// Builds the mesh from every active NavMeshSurface and NavMeshObstacle in the world and
  /// re-places the agents. False, with one line on stderr, when there is nothing to build or
  /// the build fails; the previous mesh is then dropped. Out-of-range settings are replaced
  /// by the defaults, with a message.
  bool Build(const NavMeshBuildSettings& settings = {});
  bool IsBuilt() const;
  /// Drops the mesh; agents stay registered and wait for the next build.
  void Clear();
  /// Asks for a rebuild at the next Simulation phase (after moving obstacles, say).
  void MarkDirty() { _dirty = true; }
  bool IsDirty() const { return _dirty; }
  bool AutoBuild() const { return _autoBuild; }
  void SetAutoBuild(bool on) { _autoBuild = on; }
  /// Settings of the last build, and of the builds done by itself.
  const NavMeshBuildSettings& Settings() const { return _settings; }
  void SetSettings(const NavMeshBuildSettings& settings);

  /// Nearest point of the mesh within maxDistance of p. False when there is none (or no mesh).
  bool SamplePosition(glm::vec3 p, float maxDistance, glm::vec3* onMesh) const;
  /// Corners of the shortest path, start and end included. True when a complete or a partial
  /// path was found (status tells which); false, with `corners` empty, otherwise. `from` and
  /// `to` are snapped to the mesh within a small distance.
  bool CalculatePath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                     NavMeshPathStatus* status = nullptr) const;

  /// Walkable area of the mesh, m² (from its polygons); 0 without a mesh.
  float WalkableArea() const;
  int PolygonCount() const;
  int AgentCount() const { return static_cast<int>(_agents.size()); }

  void OnFrame(FramePhase phase, float dt) override;
  void OnSceneLoaded(const std::string& name) override;

  /// Detour-side state shared with the agents (its types stay in the .cpp files).
  struct Impl;

 private:
  Impl& GetImpl() const { return *_impl; }
  friend class NavMeshAgent;
  friend class NavMeshSurface;
  friend class NavMeshObstacle;
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  void SourceChanged(const Component* source, bool nowActive);
  void Simulate(float dt);
  /// Takes the agents at rest out of the crowd's pass, or keeps them in it as fixed obstacles
  /// where a walker is about to come up to them.
  void ParkResting();
  /// After the pass: a fixed obstacle a walker brushed against or got into takes part in the
  /// next pass in full.
  void WakeOverlapped();
  void PlaceAllAgents();
  void DropMesh();
  bool BuildNow(const NavMeshBuildSettings& settings, bool reportEmpty);

  std::unique_ptr<Impl> _impl;
  std::vector<NavMeshAgent*> _agents;  ///< enabled agents, in enable order
  std::vector<ObjectId> _builtSources;  ///< surfaces and obstacles the current mesh was built from
  NavMeshBuildSettings _settings;
  int _surfaceCount = 0;  ///< enabled surfaces
  bool _dirty = true;
  bool _autoBuild = true;
};

}  // namespace Engine
