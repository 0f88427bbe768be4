#pragma once
// Plays a controller on an object: parameters, the current state and its clip, transitions
// and cross-fades, and animation events delivered to the object's components.
//
// All enabled animators are advanced by AnimationWorld in the LateSimulation phase of every
// frame, headless too (game logic waits on animation events). A disabled animator keeps its
// state and pose and neither advances nor fires events. An object that is deactivated and
// later activated again (a pooled character) comes back in its default pose, default state and
// default parameters.
//
// Events fire exactly once per pass through their time: also when one frame steps over several
// of them, when a looping clip wraps, and at time 0 when a state is entered. They are delivered
// after the frame's pose is written, so a receiver sees the pose of the event's frame and may
// set parameters or Play another state from inside the call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace Engine {

/// Implemented by components on the animator's object that react to its events; dispatch by
/// `e.functionName`.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

class AnimationWorld;

class Animator : public Component {
 public:
  Animator() = default;
  ~Animator() override;

  /// Binds the controller's curves to this object and its children, captures their current
  /// values as the default pose and enters the default state. Null detaches (pose restored).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return _controller.get(); }

  /// FNV-1a: stable across runs and builds, so hashes can be kept in constants.
  static constexpr int StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
      h ^= static_cast<unsigned char>(c);
      h *= 16777619u;
    }
    return static_cast<int>(h);
  }

  // Parameters. Unknown names and mismatched types are ignored; getters then return 0/false.
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int hash, float value);
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int hash) const;
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  void SetInteger(int hash, int value);
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int hash) const;
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int hash, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int hash) const;
  /// Stays set until a transition that tests it is taken (or ResetTrigger).
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  bool HasParameter(std::string_view name) const { return FindParameter(StringToHash(name)) >= 0; }
  bool HasParameter(int hash) const { return FindParameter(hash) >= 0; }

  /// Jumps to a state (no cross-fade) at a normalized time; unknown names are ignored. Its
  /// events at that time fire with the next advance.
  void Play(std::string_view state, float normalizedTime = 0);
  bool HasState(std::string_view state) const;

  /// The state playing; during a cross-fade the one being left (NextStateName is the other).
  std::string_view CurrentStateName() const;
  std::string_view NextStateName() const;
  /// Time in the current state in clip lengths; keeps counting past 1 (loops: 2.5 = mid third pass).
  float NormalizedTime() const;
  bool IsInTransition() const { return _next.state >= 0; }

  /// Back to the default pose (captured when the controller was set), the default state and the
  /// parameters' defaults; children added since are bound now.
  void Rebind();

  /// Multiplier of every state's speed. [Limit: >= 0]
  float Speed() const { return _speed; }
  void SetSpeed(float speed);

  /// Advances by `dt` seconds now; AnimationWorld calls this every frame for enabled animators.
  void Advance(float dt);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AnimationWorld;

  struct Binding {
    std::string path;
    AnimProperty property;
    ObjectRef<GameObject> target;  ///< empty while the path finds nothing
    glm::vec4 defaultValue{0.0f};
  };
  /// A curve of a motion that animates a bound part: what a frame samples.
  struct Track {
    int curve = 0;    ///< index in the clip's curves
    int binding = 0;
    int cursor = 1;   ///< the key after the time last sampled
    const RotationSegment* segments = nullptr;  ///< the clip's, for a rotation
  };
  /// Per clip and shared by every animator that plays it: its rotation curves' segments.
  struct ClipSampling {
    std::vector<std::vector<RotationSegment>> segments;  ///< per curve
  };
  struct Motion {
    std::shared_ptr<const AnimationClip> clip;  ///< a sorted copy when the asset's keys were not
    std::shared_ptr<const ClipSampling> sampling;
    float threshold = 0;
    std::vector<int> curveBinding;  ///< binding index per curve, -1 = skipped
    std::vector<Track> tracks;      ///< the curves whose binding found its part, in curve order
    /// Its tracks bind distinct parts and none turns a part on or off: played alone, each
    /// sample is written as it is taken.
    bool direct = false;
  };
  struct StateRuntime {
    int nameHash = 0;
    std::vector<Motion> motions;  ///< one for a plain state, several for a blend, none = hold
    std::vector<int> transitions;  ///< indices of the transitions from this state, in order
    bool timedTransitions = false;  ///< one of them waits for an exit time
    int speedParameter = -1;
    int blendParameter = -1;
    float speed = 1;
  };
  struct TransitionRuntime {
    int from = -1;  ///< -1 = any state
    int to = -1;
    const AnimatorTransition* source = nullptr;
    std::vector<int> parameters;  ///< per condition, -1 = missing
    bool consumesTrigger = false;
  };
  struct Playback {
    int state = -1;
    double time = 0;      ///< normalized, unbounded
    double previous = 0;  ///< before the last advance
    bool entering = false;  ///< the next advance includes its start time in the event window
  };
  struct ParameterValue {
    int hash;
    AnimParamType type;
    float f;
    int i;
    bool b;
  };
  struct PendingEvent {
    std::shared_ptr<const AnimationClip> clip;  ///< keeps the event alive through the dispatch
    const AnimationEvent* event;
  };

  int FindParameter(int hash) const;
  int FindState(int hash) const;
  void BuildRuntime();
  static std::shared_ptr<const ClipSampling> SamplingFor(const std::shared_ptr<const AnimationClip>& clip);
  void ResolveBindings(bool captureAll);
  /// The bound bindings and each motion's tracks, after the bindings were resolved.
  void BuildTracks();
  void RestoreDefaultPose();
  void ResetParameters();
  void Enter(Playback& pb, int state, double normalizedTime);
  int DefaultStateIndex() const;

  void Weights(const StateRuntime& s, std::vector<float>& out) const;
  double StateLength(const StateRuntime& s, const std::vector<float>& weights) const;
  bool StateLoops(const StateRuntime& s, const std::vector<float>& weights) const;
  float StateSpeed(const StateRuntime& s) const;
  void AdvancePlayback(Playback& pb, double dt, std::vector<float>& weights);
  void CollectEvents(const Motion& m, double n0, double n1, bool inclusive, bool loop);
  bool CheckTransitions();
  bool ConditionsHold(const TransitionRuntime& t) const;
  bool ExitTimeReached(const TransitionRuntime& t) const;
  void StartTransition(const TransitionRuntime& t);
  void Accumulate(const Playback& pb, const std::vector<float>& weights, float weight);
  void ApplyPose();
  void ApplyAlone(const Playback& pb, Motion& m, float weight);
  /// The track's curve at `time` (a rotation turned to the rest pose's side of the sphere).
  static glm::vec4 SampleTrack(const AnimationClip& clip, Track& t, float time, const Binding& b);
  void Dispatch();

  std::shared_ptr<const AnimatorController> _controller;
  std::vector<ParameterValue> _parameters;
  std::vector<StateRuntime> _states;
  std::vector<TransitionRuntime> _transitions;
  std::vector<Binding> _bindings;
  std::vector<int> _bound;  ///< indices of the bindings whose path found a part
  std::vector<int> _anyTransitions;  ///< indices of the transitions from any state, in order
  bool _anyTimed = false;            ///< one of them waits for an exit time
  // Transitions depend on the parameters, the state and (for those with one) the exit time:
  // after a look that found none to take, the next looks are skipped while the state is the
  // same and no parameter has changed its value, unless one waits for an exit time.
  std::uint32_t _parameterChanges = 0;  ///< counts changes of any parameter's value
  std::uint32_t _quietChanges = 0;      ///< _parameterChanges at the last look that found none
  int _quietState = -1;                 ///< the state of that look; -1 = look again
  bool _missingBindings = false;
  bool _lateBindTried = false;  ///< children built after SetController get one more look

  Playback _current;
  Playback _next;  ///< state >= 0 while cross-fading into it
  float _fadeDuration = 0;
  float _fadeElapsed = 0;
  float _speed = 1;

  // Per-frame scratch, sized when the controller is set so that steady play allocates nothing.
  std::vector<glm::vec4> _accum;
  std::vector<float> _accumWeight;
  std::vector<GameObject*> _live;  ///< per binding, its part this frame (null when gone)
  std::vector<float> _weightsCurrent, _weightsNext;
  std::vector<PendingEvent> _pending;
  std::vector<IAnimationEventReceiver*> _receivers;
  bool _dispatching = false;
  bool _rebindOnEnable = false;

  AnimationWorld* _module = nullptr;
  int _moduleSlot = -1;
};

/// Advances every enabled animator once per frame, in the order they were enabled.
class AnimationWorld : public WorldModule {
 public:
  void OnFrame(FramePhase phase, float dt) override;
  int AnimatorCount() const { return _count; }

 private:
  friend class Animator;
  void Register(Animator* a);
  void Unregister(Animator* a);

  std::vector<Animator*> _animators;  ///< null where one left during a pass
  int _count = 0;
  bool _iterating = false;
  bool _holes = false;
};

}  // namespace Engine
