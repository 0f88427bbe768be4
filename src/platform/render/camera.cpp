/*
 * Turns a camera's transform and lens settings into view and projection matrices, and derives
 * culling planes and conversions between world and window pixels from their product. Enabling a
 * camera registers it with the world's renderer, whose list also supplies the main camera. Pixel
 * conversions depend on the last viewport size set, so that must match the window first.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/render/renderer.h"

namespace Engine {

bool Frustum::IntersectsBox(const glm::vec3& c, const glm::vec3& e) const {
  for (const glm::vec4& p : planes) {
    glm::vec3 n(p);
    // The last term is the box's reach along the normal, so only a box wholly behind one plane is
    // rejected; one outside near a corner may still pass.
    if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e) < 0) return false;
  }
  return true;
}

bool Frustum::IntersectsSphere(const glm::vec3& c, float radius) const {
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -radius) return false;
  return true;
}

Camera* Camera::Main() {
  World* w = World::CurrentOrNull();
  Renderer* r = w ? w->FindModule<Renderer>() : nullptr;
  if (!r || r->Cameras().empty()) return nullptr;
  return r->Cameras().front();
}

void Camera::OnEnable() { World::Current().Module<Renderer>().Add(this); }
void Camera::OnDisable() {
  World* w = World::CurrentOrNull();
  // Unlike enabling, this tolerates a missing world or renderer.
  if (Renderer* r = w ? w->FindModule<Renderer>() : nullptr) r->Remove(this);
}

void Camera::SetViewportSize(int width, int height) {
  // At least 1, because Aspect() and ScreenPointToRay() divide by these.
  _width = std::max(1, width);
  _height = std::max(1, height);
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  glm::vec3 r = t.Right(), u = t.Up(), f = t.Forward(), p = t.Position();
  // Eye space looks down −z; the camera's +x stays screen right (see the header).
  glm::mat4 v(1.0f);
  v[0][0] = r.x, v[1][0] = r.y, v[2][0] = r.z, v[3][0] = -glm::dot(r, p);
  v[0][1] = u.x, v[1][1] = u.y, v[2][1] = u.z, v[3][1] = -glm::dot(u, p);
  // Negating only forward gives the rotation determinant −1, which reverses triangle winding on
  // screen.
  v[0][2] = -f.x, v[1][2] = -f.y, v[2][2] = -f.z, v[3][2] = glm::dot(f, p);
  return v;
}

glm::mat4 Camera::ProjectionMatrix() const {
  float fov = std::isfinite(FieldOfView) ? std::clamp(FieldOfView, 1.0f, 170.0f) : 60.0f;
  float nearClip = NearClip > 1e-4f ? NearClip : 0.3f;
  // A far clip of 0.2 with near 0.3 becomes 100.3; NaN also takes the fallback.
  float farClip = FarClip > nearClip ? FarClip : nearClip + 100.0f;
  return glm::perspective(glm::radians(fov), Aspect(), nearClip, farClip);
}

Frustum Camera::GetFrustum() const {
  glm::mat4 m = ViewProjection();
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum f;
  f.planes[0] = row(3) + row(0);
  f.planes[1] = row(3) - row(0);
  f.planes[2] = row(3) + row(1);
  f.planes[3] = row(3) - row(1);
  f.planes[4] = row(3) + row(2);
  f.planes[5] = row(3) - row(2);
  // Unit normals make plane distances world units, as the sphere test's radius comparison
  // requires.
  for (glm::vec4& p : f.planes) p /= glm::length(glm::vec3(p));
  return f;
}

glm::vec2 Camera::WorldToScreenPoint(glm::vec3 world, bool* inFront) const {
  glm::vec4 clip = ViewProjection() * glm::vec4(world, 1);
  if (inFront) *inFront = clip.w > 1e-6f;
  // Keeps the division finite; points behind keep their negative w and come out mirrored, so check
  // inFront.
  float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  glm::vec2 ndc(clip.x / w, clip.y / w);
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(_width), (0.5f - ndc.y * 0.5f) * static_cast<float>(_height)};
}

void Camera::ScreenPointToRay(glm::vec2 px, glm::vec3* origin, glm::vec3* dir) const {
  // In a 540x960 viewport, pixel (270, 480) maps to (0, 0); y flips because pixels count
  // downwards.
  glm::vec2 ndc(px.x / static_cast<float>(_width) * 2 - 1, 1 - px.y / static_cast<float>(_height) * 2);
  glm::mat4 inv = glm::inverse(ViewProjection());
  glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
  glm::vec3 pa = glm::vec3(a) / a.w, pb = glm::vec3(b) / b.w;
  if (origin) *origin = pa;
  if (dir) *dir = glm::normalize(pb - pa);
}

}  // namespace Engine
