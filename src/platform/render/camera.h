#pragma once
// The main camera: a perspective view along the object's +z, with +y up. The picture keeps
// the engine's handedness as the transforms name it: the camera's Right() (+x) is the right
// of the screen, so a line at −x stands on the left when the camera looks down +z.
#include <glm/glm.hpp>

#include "platform/core/game_object.h"

namespace Engine {

/// Six planes, normals pointing inside.
struct Frustum {
  glm::vec4 planes[6];
  bool IntersectsBox(const glm::vec3& centre, const glm::vec3& halfExtents) const;
  bool IntersectsSphere(const glm::vec3& centre, float radius) const;
};

class Camera : public Component {
 public:
  float FieldOfView = 60.0f;  ///< vertical, degrees [Limit: 1..170]
  float NearClip = 0.3f;      ///< metres [Limit: > 0]
  float FarClip = 300.0f;     ///< metres [Limit: > NearClip]

  /// The first enabled camera of the current world, or none.
  static Camera* Main();

  /// Window pixels. The renderer sets it from the display each frame; headless code sets it.
  void SetViewportSize(int width, int height);
  int ViewportWidth() const { return _width; }
  int ViewportHeight() const { return _height; }
  float Aspect() const { return static_cast<float>(_width) / static_cast<float>(_height); }

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
  Frustum GetFrustum() const;

  /// Window pixels, origin top-left. `inFront` says whether the point is ahead of the camera.
  glm::vec2 WorldToScreenPoint(glm::vec3 world, bool* inFront = nullptr) const;
  /// A ray from the near plane through the pixel; `dir` is normalised.
  void ScreenPointToRay(glm::vec2 px, glm::vec3* origin, glm::vec3* dir) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int _width = 540, _height = 960;
};

}  // namespace Engine
