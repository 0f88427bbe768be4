#pragma once
// Draws a mesh with its materials at its object's transform. Material i colours submesh i
// (library meshes have one submesh; extra materials are kept for game code to find by name).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace Engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer();
  explicit MeshRenderer(MeshHandle mesh, glm::vec4 color = glm::vec4(1));

  void SetMesh(MeshHandle mesh) { _mesh = mesh; }
  MeshHandle Mesh() const { return _mesh; }

  /// Material `i`, clamped to the valid range (there is always at least one).
  Material& GetMaterial(int i = 0);
  const Material& GetMaterial(int i = 0) const;
  int MaterialCount() const { return static_cast<int>(_materials.size()); }
  const std::vector<Material>& Materials() const { return _materials; }
  /// Replaces the materials; an empty list leaves one default material.
  void SetMaterials(std::vector<Material> materials);
  void SetColor(glm::vec4 color, int material = 0);
  glm::vec4 Color(int material = 0) const;

  /// Also drawn flattened onto the floor along the light, as a soft shadow. Off by default:
  /// floors and flat decals must not cast; machines, vehicles and crates turn it on.
  bool CastShadow = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  MeshHandle _mesh;
  std::vector<Material> _materials;
};

/// A child object holding one coloured mesh: the building block of the toy models.
GameObject* AddMeshChild(Transform* parent, MeshHandle mesh, glm::vec3 localPosition, glm::vec3 localScale,
                         glm::vec4 color, glm::quat localRotation = glm::quat(1, 0, 0, 0),
                         std::string name = "Mesh");

/// A dark soft disc on the floor under a character or an item; it fades and shrinks as the
/// object rises, so carried and flying items keep a hint of where they are.
class BlobShadow : public Component {
 public:
  BlobShadow() = default;
  explicit BlobShadow(float radius, float opacity = 0.35f) : Radius(radius), Opacity(opacity) {}

  float Radius = 0.5f;        ///< metres, at floor contact. [Limit: > 0]
  float Opacity = 0.35f;      ///< darkness at the centre. [0..1]
  float FloorHeight = 0.0f;   ///< world y of the floor the shadow lies on
  float FadeHeight = 6.0f;    ///< metres above the floor at which the shadow is gone

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
