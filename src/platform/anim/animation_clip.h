#pragma once
// Keyframed clips, described in code and shared by every animator that plays them.
//
// A curve animates one property of the animator's object or of a child found by path. Values
// are linear between keys for position and scale, spherical for rotation and stepped for the
// active flag. Events at clip times call named methods on the animator's object (see
// IAnimationEventReceiver in animator.h).
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

enum class AnimProperty { LocalPosition, LocalRotation, LocalScale, Active };

/// xyz for position and scale, a quaternion as (x, y, z, w) for rotation, x >= 0.5 = active.
struct Keyframe {
  float time;  ///< seconds from the clip's start
  glm::vec4 value;
};

struct AnimationCurve {
  std::string path;  ///< child path relative to the animator's object; "" = itself, "a/b" nested
  AnimProperty property = AnimProperty::LocalPosition;
  std::vector<Keyframe> keys;  ///< in time order (an animator sorts a copy if they are not)
};

struct AnimationEvent {
  float time = 0;  ///< seconds from the clip's start [Limit: 0..length]
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

struct AnimationClip {
  std::string name;
  float length = 1;  ///< seconds [Limit: >= 0; 0 = a pose held at once]
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;
};

/// Value of a curve at `time` seconds; `fallback` when it has no keys.
glm::vec4 EvaluateCurve(const AnimationCurve& curve, float time, glm::vec4 fallback = glm::vec4(0.0f));

/// The constants of the spherical interpolation between two rotation keys, which depend on the
/// keys only: worked out once per clip, so that a frame's sample computes no arc cosine.
struct RotationSegment {
  glm::quat to{1, 0, 0, 0};  ///< the later key, turned to the shorter way round from the earlier
  float angle = 0;           ///< between the two keys (unused when `linear`)
  float sinAngle = 0;
  bool linear = true;  ///< keys so close that the interpolation is linear
};

/// One entry per pair of neighbouring keys of a rotation curve (from key i to key i + 1); empty
/// for other curves and for rotations of fewer than two keys.
std::vector<RotationSegment> RotationSegments(const AnimationCurve& curve);

/// EvaluateCurve's value, to the bit, for a curve with keys in time order: `cursor` keeps the
/// index of the key after the time last sampled (a frame's time is mostly in the same segment
/// as the last frame's, or the next), and `segments` is the curve's RotationSegments when it
/// is a rotation (null otherwise).
glm::vec4 SampleCurve(const AnimationCurve& curve, float time, glm::vec4 fallback, int& cursor,
                      const RotationSegment* segments);

// Key values for the common cases.
inline glm::vec4 PositionKey(glm::vec3 p) { return glm::vec4(p, 0.0f); }
inline glm::vec4 RotationKey(glm::quat q) { return glm::vec4(q.x, q.y, q.z, q.w); }
inline glm::vec4 ActiveKey(bool active) { return glm::vec4(active ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f); }
inline glm::quat KeyToRotation(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }

}  // namespace Engine
