#include "platform/anim/animation_clip.h"

#include <algorithm>

namespace Engine {

glm::vec4 EvaluateCurve(const AnimationCurve& curve, float time, glm::vec4 fallback) {
  const auto& keys = curve.keys;
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  if (curve.property == AnimProperty::Active) return a.value;  // stepped: holds until the next key
  float span = b.time - a.time;
  float u = span > 1e-9f ? (time - a.time) / span : 1.0f;
  if (curve.property == AnimProperty::LocalRotation) {
    glm::quat q = glm::slerp(KeyToRotation(a.value), KeyToRotation(b.value), u);  // shortest way round
    return RotationKey(glm::normalize(q));
  }
  return a.value + (b.value - a.value) * u;
}

}  // namespace Engine
