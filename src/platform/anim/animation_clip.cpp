#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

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

std::vector<RotationSegment> RotationSegments(const AnimationCurve& curve) {
  std::vector<RotationSegment> out;
  if (curve.property != AnimProperty::LocalRotation || curve.keys.size() < 2) return out;
  out.resize(curve.keys.size() - 1);
  for (std::size_t i = 0; i + 1 < curve.keys.size(); ++i) {
    // The same steps as glm::slerp up to the point where the interpolation factor comes in.
    const glm::quat x = KeyToRotation(curve.keys[i].value);
    glm::quat z = KeyToRotation(curve.keys[i + 1].value);
    float cosTheta = glm::dot(x, z);
    if (cosTheta < 0.0f) {
      z = -z;
      cosTheta = -cosTheta;
    }
    RotationSegment& s = out[i];
    s.to = z;
    s.linear = cosTheta > 1.0f - glm::epsilon<float>();
    if (!s.linear) {
      s.angle = std::acos(cosTheta);
      s.sinAngle = std::sin(s.angle);
    }
  }
  return out;
}

glm::vec4 SampleCurve(const AnimationCurve& curve, float time, glm::vec4 fallback, int& cursor,
                      const RotationSegment* segments) {
  const auto& keys = curve.keys;
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Here there are two keys at least and front < time < back: the key after `time` is the
  // first one later than it, which is `j` exactly when key j - 1 is not later and key j is.
  const int n = static_cast<int>(keys.size());
  int j = cursor;
  auto holds = [&](int k) { return k >= 1 && k < n && keys[k - 1].time <= time && time < keys[k].time; };
  if (!holds(j)) {
    if (holds(j + 1)) ++j;
    else j = static_cast<int>(std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; }) - keys.begin());
    cursor = j;
  }
  const Keyframe& b = keys[static_cast<std::size_t>(j)];
  const Keyframe& a = keys[static_cast<std::size_t>(j - 1)];
  if (curve.property == AnimProperty::Active) return a.value;
  float span = b.time - a.time;
  float u = span > 1e-9f ? (time - a.time) / span : 1.0f;
  if (curve.property == AnimProperty::LocalRotation) {
    const glm::quat x = KeyToRotation(a.value);
    glm::quat q;
    if (!segments) {
      q = glm::slerp(x, KeyToRotation(b.value), u);
    } else {
      // glm::slerp's last step, with the segment's constants.
      const RotationSegment& s = segments[j - 1];
      const glm::quat& z = s.to;
      if (s.linear)
        q = glm::quat(glm::mix(x.w, z.w, u), glm::mix(x.x, z.x, u), glm::mix(x.y, z.y, u), glm::mix(x.z, z.z, u));
      else
        q = (std::sin((1.0f - u) * s.angle) * x + std::sin(u * s.angle) * z) / s.sinAngle;
    }
    return RotationKey(glm::normalize(q));
  }
  return a.value + (b.value - a.value) * u;
}

}  // namespace Engine
