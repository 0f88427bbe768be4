#pragma once
// Controller assets: parameters, states playing clips, and the transitions between them.
// Described in code and shared (through shared_ptr<const>) by every animator that uses them.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace Engine {

enum class AnimParamType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimParamType type = AnimParamType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  ///< also the initial value of a trigger
};

struct AnimatorCondition {
  /// If / IfNot test a bool or trigger (or a number against 0); the others compare a float or
  /// int with `threshold`. A condition on a parameter the controller lacks never holds.
  enum Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = If;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  ///< "" = any state (checked before the transitions of the current state)
  std::string to;
  std::vector<AnimatorCondition> conditions;  ///< all must hold; triggers among them are consumed
  bool hasExitTime = false;
  float exitTime = 1.0f;   ///< normalized time of `from` at which it may leave
  float duration = 0.1f;   ///< seconds of cross-fade [Limit: >= 0; 0 = cut]
};

/// One motion of a blended state: the clip weighs fully when the blend parameter equals
/// `threshold` and fades toward its neighbours in between.
struct BlendMotion {
  float threshold = 0;
  std::shared_ptr<const AnimationClip> clip;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  ///< may be empty: a state that holds the pose
  float speed = 1;
  std::string speedParameter;  ///< optional float multiplier of `speed`
  /// Optional 1D blend: when not empty it replaces `clip`, weighted by the float `blendParameter`.
  std::vector<BlendMotion> blendMotions;
  std::string blendParameter;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;  ///< "" or unknown = the first state
  std::vector<AnimatorTransition> transitions;
};

}  // namespace Engine
