#pragma once
// Virtual cameras describe views; the CameraBrain on the main camera shows the best one.
// The enabled virtual camera with the highest Priority is live (ties: the one enabled most
// recently). When the live camera changes, the brain blends position, rotation and field of
// view to it with an ease-in-out over DefaultBlend seconds: a help camera that is enabled takes
// over the view, and when it is disabled the view blends back to the follow camera.
// Both update in the LateSimulation phase, after game logic and tweens, headless too.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <span>

#include "platform/core/game_object.h"

namespace Engine {

class VirtualCamera : public Component {
 public:
  int Priority = 10;
  float FieldOfView = 60.0f;          ///< vertical degrees; the camera controller animates it
  Transform* Follow = nullptr;        ///< target the camera keeps its offset from (optional)
  glm::vec3 FollowOffset{0, 14, -10}; ///< world offset from the follow target, metres
  Transform* LookAt = nullptr;        ///< aimed at when set; with only Follow set, aims at Follow
  float FollowDamping = 0.12f;        ///< seconds to close most of the gap to the target; 0 = rigid

  /// The view this camera wants this frame (its own transform when it follows nothing).
  glm::vec3 StatePosition() const { return _position; }
  glm::quat StateRotation() const { return _rotation; }
  long EnableSerial() const { return _enableSerial; }
  /// Moves the camera to its target at once (no damping), e.g. after a teleport.
  void SnapToTarget();
  /// Advances the view by `dt` seconds; called by the renderer's late pass.
  void UpdateState(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void CheckTargets();
  glm::vec3 _position{0};
  glm::quat _rotation{1, 0, 0, 0};
  bool _hasState = false;
  long _enableSerial = 0;
  ObjectRef<GameObject> _followRef, _lookAtRef;
  Transform* _followSeen = nullptr;
  Transform* _lookAtSeen = nullptr;
};

/// Where a camera stands and what it aims at.
struct CameraShotPose {
  glm::vec3 position{0.0f};
  glm::vec3 aim{0.0f, 0.0f, 1.0f};
};

/// The nearest pose, looking along `forward`, from which every one of `points` shows inside the
/// screen rectangle [safeMin, safeMax] (normalised device units, -1..1, y up) of a camera with
/// vertical field of view `fovDegrees` on a screen `aspect` (width / height) wide. With no
/// points, a pose at the origin looking along `forward`.
CameraShotPose FrameShot(std::span<const glm::vec3> points, glm::vec3 forward, float fovDegrees, float aspect,
                         glm::vec2 safeMin, glm::vec2 safeMax);

/// On the main camera's object (beside its Camera): drives it from the live virtual camera.
class CameraBrain : public Component {
 public:
  float DefaultBlend = 1.0f;  ///< seconds of an ease-in-out blend between two live cameras; 0 cuts

  VirtualCamera* ActiveVirtualCamera() const { return _active.Get(); }
  bool IsBlending() const { return _blendTime < _blendDuration; }
  /// Chooses the live camera and moves the main camera; called by the renderer's late pass.
  void UpdateView(float dt);

 private:
  ObjectRef<VirtualCamera> _active;
  glm::vec3 _fromPosition{0};
  glm::quat _fromRotation{1, 0, 0, 0};
  float _fromFov = 60;
  float _blendTime = 0, _blendDuration = 0;
};

}  // namespace Engine
