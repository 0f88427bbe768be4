/*
 * Turns follow and look-at targets into camera poses, picks the pose that the main camera shows,
 * and finds a standing point from which a set of points fits the screen. Enabled virtual cameras
 * sit in the renderer's list; UpdateState writes a camera's pose and UpdateView reads the
 * winner's, so the states have to be advanced before the view or the picture trails them.
 * Rotations here map +z to forward and +y to up. FrameShot shares no state with the cameras and
 * works from its arguments alone.
 */
#include "platform/render/virtual_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/tween/easing.h"

namespace Engine {
namespace {
glm::quat LookRotation(glm::vec3 forward) {
  if (glm::dot(forward, forward) < 1e-10f) return glm::quat(1, 0, 0, 0);
  forward = glm::normalize(forward);
  glm::vec3 up(0, 1, 0);
  if (std::abs(glm::dot(forward, up)) > 0.999f) up = glm::vec3(0, 0, 1);
  glm::vec3 right = glm::normalize(glm::cross(up, forward));  // +x with +z forward, +y up
  glm::vec3 realUp = glm::cross(forward, right);
  return glm::quat_cast(glm::mat3(right, realUp, forward));
}
}  // namespace

void VirtualCamera::OnEnable() {
  Renderer& r = World::Current().Module<Renderer>();
  // A fresh serial at each enable lets the latest camera win a priority tie.
  _enableSerial = r.NextEnableSerial();
  // Makes the next update jump to the target instead of gliding from a pose left over from before.
  _hasState = false;
  r.Add(this);
}

void VirtualCamera::OnDisable() {
  World* w = World::CurrentOrNull();
  if (Renderer* r = w ? w->FindModule<Renderer>() : nullptr) r->Remove(this);
}

void VirtualCamera::CheckTargets() {
  // Targets are plain pointers for designers; a destroyed target is dropped here, before
  // its memory goes at the end of the frame.
  if (Follow != _followSeen) {
    // A pointer unlike the last one seen was newly assigned, so it is dereferenced here to take a
    // reference to its object; later calls test that reference instead.
    _followSeen = Follow;
    _followRef = Follow ? Follow->GetGameObject() : nullptr;
  } else if (Follow && !_followRef) {
    Follow = _followSeen = nullptr;
  }
  if (LookAt != _lookAtSeen) {
    _lookAtSeen = LookAt;
    _lookAtRef = LookAt ? LookAt->GetGameObject() : nullptr;
  } else if (LookAt && !_lookAtRef) {
    LookAt = _lookAtSeen = nullptr;
  }
}

void VirtualCamera::SnapToTarget() {
  // Without a state, UpdateState takes its undamped branch.
  _hasState = false;
  UpdateState(0);
}

void VirtualCamera::UpdateState(float dt) {
  CheckTargets();
  Transform& self = GetTransform();
  glm::vec3 wanted = Follow ? Follow->Position() + FollowOffset : self.Position();
  if (!_hasState || FollowDamping <= 0 || dt <= 0) {
    _position = wanted;
  } else {
    // With damping 0.12 and dt 0.02, k is 1 - exp(-0.5), about 0.39. The exponential makes two
    // half steps close as much of the gap as one full step, so the frame rate does not change the
    // feel.
    float k = 1.0f - std::exp(-dt * 3.0f / FollowDamping);  // ~95 % of the gap in FollowDamping
    _position += (wanted - _position) * k;
  }
  if (LookAt)
    _rotation = LookRotation(LookAt->Position() - _position);
  else if (Follow)
    _rotation = LookRotation(-FollowOffset);  // steady angle, no wobble from the damping
  else
    _rotation = self.Rotation();
  _hasState = true;
  // A camera that follows nothing reads its own transform as input, so it is not written back.
  if (Follow) self.SetPositionAndRotation(_position, _rotation);
}

void CameraBrain::UpdateView(float dt) {
  Renderer* r = World::Current().FindModule<Renderer>();
  if (!r) return;
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : r->VirtualCameras()) {
    if (!best || v->Priority > best->Priority ||
        (v->Priority == best->Priority && v->EnableSerial() > best->EnableSerial()))
      best = v;
  }
  Transform& t = GetTransform();
  Camera* cam = GetComponent<Camera>();
  if (!best) {
    _active.Reset();
    return;  // no virtual camera: the camera keeps its own pose
  }
  if (_active.Get() != best) {
    // The first camera finds neither an active one nor an earlier blend length, and so cuts.
    bool hadOne = static_cast<bool>(_active) || _blendDuration > 0;
    // Starting from the pose on show keeps the view from jumping when a switch interrupts a blend.
    _fromPosition = t.Position();
    _fromRotation = t.Rotation();
    _fromFov = cam ? cam->FieldOfView : best->FieldOfView;
    _active = best;
    _blendTime = 0;
    _blendDuration = hadOne ? std::max(0.0f, DefaultBlend) : 0.0f;
  } else {
    _blendTime = std::min(_blendTime + dt, _blendDuration);
  }
  glm::vec3 pos = best->StatePosition();
  glm::quat rot = best->StateRotation();
  float fov = best->FieldOfView;
  // A cut has both values at 0, so the division below does not meet a zero duration.
  if (_blendTime < _blendDuration) {
    float k = EaseValue(Ease::InOutSine, _blendTime / _blendDuration);
    pos = glm::mix(_fromPosition, pos, k);
    rot = glm::slerp(_fromRotation, rot, k);
    fov = _fromFov + (fov - _fromFov) * k;
  }
  t.SetPositionAndRotation(pos, rot);
  if (cam) cam->FieldOfView = fov;
}

}  // namespace Engine

namespace Engine {

CameraShotPose FrameShot(std::span<const glm::vec3> points, glm::vec3 forward, float fovDegrees, float aspect,
                         glm::vec2 safeMin, glm::vec2 safeMax) {
  if (glm::dot(forward, forward) < 1e-10f) forward = glm::vec3(0, 0, 1);
  forward = glm::normalize(forward);
  if (points.empty()) return {glm::vec3(0.0f), forward};
  glm::vec3 lo = points[0], hi = points[0];
  for (const glm::vec3& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const glm::vec3 centre = (lo + hi) * 0.5f;
  glm::vec3 up(0, 1, 0);
  if (std::abs(glm::dot(forward, up)) > 0.999f) up = glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  const glm::vec3 camUp = glm::cross(forward, right);
  // Half the view's height at distance 1, and tx half its width: 60 degrees and aspect 2 give
  // about 0.577 and 1.155.
  const float ty = std::tan(glm::radians(std::clamp(fovDegrees, 1.0f, 170.0f)) * 0.5f);
  const float tx = ty * std::max(aspect, 0.01f);
  const glm::vec2 safeMid = (safeMin + safeMax) * 0.5f, safeHalf = (safeMax - safeMin) * 0.5f;
  constexpr float kNear = 0.5f, kFarthest = 500.0f;
  // Step back from the points' middle; at each distance slide the camera sideways and up or
  // down until the points' extent is centred in the safe rectangle, and take the first
  // distance at which it fits.
  for (float r = 1.0f; r < kFarthest; r *= 1.02f) {
    glm::vec3 cam = centre - forward * r;
    for (int round = 0; round < 6; ++round) {
      glm::vec2 mn(1e9f), mx(-1e9f);
      bool behind = false;
      for (const glm::vec3& p : points) {
        const glm::vec3 v = p - cam;
        const float z = glm::dot(v, forward);
        if (z < kNear) {
          behind = true;
          break;
        }
        const glm::vec2 ndc(glm::dot(v, right) / (z * tx), glm::dot(v, camUp) / (z * ty));
        mn = glm::min(mn, ndc), mx = glm::max(mx, ndc);
      }
      if (behind) break;
      const glm::vec2 mid = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
      if (half.x > safeHalf.x || half.y > safeHalf.y) break;  // too close: step back
      if (mn.x >= safeMin.x && mn.y >= safeMin.y && mx.x <= safeMax.x && mx.y <= safeMax.y)
        return {cam, cam + forward * r};
      const glm::vec2 d = mid - safeMid;
      // Turns a screen offset into metres at distance r: 0.2 across at r = 10 with tx 1.155 is
      // 2.31 m. Nearer and farther points shift by other amounts, hence the repeated rounds.
      cam += right * (d.x * r * tx) + camUp * (d.y * r * ty);
    }
  }
  // Nothing fitted: stand far back and aim at the middle, without centring in the safe rectangle.
  return {centre - forward * kFarthest, centre};
}

}  // namespace Engine
