/*
 * Plays a controller's clips on a game object and its children. SetController turns named states,
 * transitions and parameters into index-based runtime data and binds curves to parts, capturing
 * their values as the rest pose. AnimationWorld then calls Advance in the late simulation phase:
 * it moves playback time and collects events, ends or starts a cross-fade, writes the pose and
 * last calls the event receivers. Playback time is counted in state lengths, so 1.5 is the middle
 * of the second pass. Parameter setters start nothing themselves; they bump a change counter that
 * tells Advance whether transitions need another look.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/core/game_object.h"

namespace Engine {
namespace {

// In seconds. A shorter clip or state counts as having no length, which keeps the divisions by
// length below from blowing up.
constexpr double kMinLength = 1e-6;
constexpr int kMaxPassesPerFrame = 64;  // a huge step over a tiny loop fires its last passes only

bool KeysSorted(const AnimationClip& clip) {
  for (const auto& c : clip.curves)
    for (std::size_t i = 1; i < c.keys.size(); ++i)
      if (c.keys[i].time < c.keys[i - 1].time) return false;
  for (std::size_t i = 1; i < clip.events.size(); ++i)
    if (clip.events[i].time < clip.events[i - 1].time) return false;
  return true;
}

// Clips are designer data: keys or events out of time order get a sorted private copy.
std::shared_ptr<const AnimationClip> Sanitized(const std::shared_ptr<const AnimationClip>& clip) {
  // A clip already in order is passed on as the same object, so animators playing it also share
  // its entry in SamplingFor; a sorted copy gets an entry of its own.
  if (!clip || KeysSorted(*clip)) return clip;
  auto copy = std::make_shared<AnimationClip>(*clip);
  // The sort must be stable: two keys at the same time form a jump, and their order says which
  // value holds before it and which after.
  for (auto& c : copy->curves)
    std::stable_sort(c.keys.begin(), c.keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  std::stable_sort(copy->events.begin(), copy->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return copy;
}

// Brings a parameter of whichever type to one number, so that conditions, blends and speeds can
// read them alike; a bool or trigger gives 1 or 0.
float Numeric(float f, int i, bool b, AnimParamType type) {
  return type == AnimParamType::Float ? f : type == AnimParamType::Int ? static_cast<float>(i) : (b ? 1.0f : 0.0f);
}

// A negative, zero or non-finite length gives 0, which the callers treat as a pose without
// duration.
double ClipLength(const AnimationClip& clip) {
  return std::isfinite(clip.length) && clip.length > 0 ? static_cast<double>(clip.length) : 0.0;
}

// Packs the value the way keyframes do, so that a captured rest value can be mixed directly with
// curve samples.
glm::vec4 ReadProperty(GameObject* go, AnimProperty p) {
  Transform& t = go->GetTransform();
  switch (p) {
    case AnimProperty::LocalPosition: return glm::vec4(t.LocalPosition(), 0.0f);
    case AnimProperty::LocalRotation: return RotationKey(t.LocalRotation());
    case AnimProperty::LocalScale: return glm::vec4(t.LocalScale(), 0.0f);
    case AnimProperty::Active: return ActiveKey(go->ActiveSelf());
  }
  return glm::vec4(0.0f);
}

void WriteProperty(GameObject* go, AnimProperty p, glm::vec4 v) {
  Transform& t = go->GetTransform();
  switch (p) {
    case AnimProperty::LocalPosition: t.SetLocalPosition(glm::vec3(v)); break;
    case AnimProperty::LocalRotation: {
      glm::quat q = KeyToRotation(v);
      // A weighted sum of rotations is shorter than unit length: half each of two perpendicular
      // quaternions has length 0.71. It is scaled back here, and a sum too small or not finite to
      // scale becomes the identity.
      float len = glm::length(q);
      t.SetLocalRotation(len > 1e-6f && std::isfinite(len) ? q / len : glm::quat(1, 0, 0, 0));
      break;
    }
    case AnimProperty::LocalScale: t.SetLocalScale(glm::vec3(v)); break;
    case AnimProperty::Active: {
      // A blended flag switches at half weight: 0.6 of an active key and 0.4 of an inactive one
      // sum to 0.6, so the object is active.
      bool active = v.x >= 0.5f;
      if (go->ActiveSelf() != active) go->SetActive(active);
      break;
    }
  }
}

}  // namespace

// --- set-up -------------------------------------------------------------------------

std::shared_ptr<const Animator::ClipSampling> Animator::SamplingFor(const std::shared_ptr<const AnimationClip>& clip) {
  // One per clip for as long as an animator plays it: every client shares its walk's segments.
  struct Entry {
    // Weak on both sides, so this list keeps neither clips nor segments alive; the motions that
    // use them do.
    std::weak_ptr<const AnimationClip> clip;
    // Allows a cheap first comparison. The address alone proves nothing, as a freed clip's address
    // can be used again, so the lookup also locks the weak pointer.
    const AnimationClip* raw;
    std::weak_ptr<const ClipSampling> sampling;
  };
  static std::mutex mutex;
  static std::vector<Entry> made;
  if (!clip) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  for (const Entry& e : made)
    if (e.raw == clip.get() && e.clip.lock() == clip)
      if (std::shared_ptr<const ClipSampling> s = e.sampling.lock()) return s;
  // Dropping dead entries whenever something new is made keeps the list from growing without end,
  // and leaves a single entry per clip address.
  std::erase_if(made, [&](const Entry& e) { return e.raw == clip.get() || e.clip.expired() || e.sampling.expired(); });
  auto sampling = std::make_shared<ClipSampling>();
  sampling->segments.reserve(clip->curves.size());
  // One entry per curve, empty ones included, because BuildTracks looks segments up by the curve's
  // index.
  for (const auto& c : clip->curves) sampling->segments.push_back(RotationSegments(c));
  made.push_back({clip, clip.get(), sampling});
  return sampling;
}

Animator::~Animator() {
  // OnDisable, OnDestroy and the destructor may all get here for the same animator; Unregister
  // ignores the call once the slot is given up.
  if (_module) _module->Unregister(this);
}

// Replaces all runtime data, since the indices in it are only good for the controller they were
// built from. A null controller leaves the animator empty, and Advance then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  RestoreDefaultPose();  // the old controller's pose must not stick
  _controller = std::move(controller);
  _parameters.clear();
  _states.clear();
  _transitions.clear();
  _bindings.clear();
  _bound.clear();
  _anyTransitions.clear();
  _anyTimed = false;
  _lateBindTried = false;
  _current = {};
  _next = {};
  if (!_controller) return;
  BuildRuntime();
  // Must come after RestoreDefaultPose above: the values read here become the new rest pose, and
  // would otherwise be a frame of the old animation.
  ResolveBindings(true);
  ResetParameters();
  Enter(_current, DefaultStateIndex(), 0.0);
}

void Animator::BuildRuntime() {
  const AnimatorController& c = *_controller;
  // Parameters come first, then states, then transitions, because the later ones resolve their
  // names against the earlier lists.
  for (const auto& p : c.parameters) {
    int hash = StringToHash(p.name);
    if (FindParameter(hash) >= 0) continue;  // a repeated name: the first one counts
    _parameters.push_back({hash, p.type, 0, 0, false});
  }
  // One binding per pair of path and property, shared by the motions of all states, so that
  // whatever drives the same property of the same part adds up in one accumulator slot.
  auto bindingFor = [&](const AnimationCurve& curve) {
    for (std::size_t i = 0; i < _bindings.size(); ++i)
      if (_bindings[i].property == curve.property && _bindings[i].path == curve.path) return static_cast<int>(i);
    _bindings.push_back(Binding{curve.path, curve.property, {}, glm::vec4(0.0f)});
    return static_cast<int>(_bindings.size()) - 1;
  };
  auto makeMotion = [&](const std::shared_ptr<const AnimationClip>& clip, float threshold) {
    Motion m;
    m.clip = Sanitized(clip);
    m.sampling = SamplingFor(m.clip);
    m.threshold = threshold;
    if (m.clip) {
      // A curve without keys still takes a place, as -1, so that this list stays parallel to the
      // clip's curves.
      for (const auto& curve : m.clip->curves) m.curveBinding.push_back(curve.keys.empty() ? -1 : bindingFor(curve));
      m.tracks.reserve(m.clip->curves.size());  // rebuilt when parts bind later, in this room
    }
    return m;
  };
  // The largest motion count sizes both weight buffers, so Weights can fill them for whichever
  // state plays without resizing.
  std::size_t maxMotions = 1;
  for (const auto& s : c.states) {
    StateRuntime r;
    r.nameHash = StringToHash(s.name);
    // Playback never runs backwards: a negative speed becomes 0 and one that is not finite becomes
    // 1.
    r.speed = std::isfinite(s.speed) ? std::max(0.0f, s.speed) : 1.0f;
    if (!s.speedParameter.empty()) r.speedParameter = FindParameter(StringToHash(s.speedParameter));
    if (!s.blendMotions.empty()) {
      // Weights searches neighbouring thresholds and takes the first and last as the ends of the
      // range, so the motions must be in ascending order.
      std::vector<BlendMotion> sorted = s.blendMotions;
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
      for (const auto& bm : sorted) r.motions.push_back(makeMotion(bm.clip, bm.threshold));
      r.blendParameter = s.blendParameter.empty() ? -1 : FindParameter(StringToHash(s.blendParameter));
    } else if (s.clip) {
      r.motions.push_back(makeMotion(s.clip, 0));
    }
    maxMotions = std::max(maxMotions, r.motions.size());
    _states.push_back(std::move(r));
  }
  for (const auto& t : c.transitions) {
    TransitionRuntime r;
    // Points into the controller's own list, so the controller must stay alive as long as these
    // transitions are used.
    r.source = &t;
    r.to = FindState(StringToHash(t.to));
    r.from = t.from.empty() ? -1 : FindState(StringToHash(t.from));
    if (r.to < 0 || (!t.from.empty() && r.from < 0)) continue;  // names no state: never taken
    // The place this transition will take when pushed below. Skipped transitions take none, so it
    // can differ from the position in the controller.
    const int index = static_cast<int>(_transitions.size());
    if (r.from < 0) {
      _anyTransitions.push_back(index);
      _anyTimed = _anyTimed || t.hasExitTime;
    } else {
      StateRuntime& from = _states[static_cast<std::size_t>(r.from)];
      from.transitions.push_back(index);
      // Marks states that can be left merely because time passes; CheckTransitions must not skip
      // its search for them.
      from.timedTransitions = from.timedTransitions || t.hasExitTime;
    }
    for (const auto& cond : t.conditions) {
      int p = FindParameter(StringToHash(cond.parameter));
      // Kept parallel to the conditions. An unknown name is stored as -1, and ConditionsHold then
      // fails, so the transition is not taken.
      r.parameters.push_back(p);
      if (p >= 0 && _parameters[static_cast<std::size_t>(p)].type == AnimParamType::Trigger) r.consumesTrigger = true;
    }
    _transitions.push_back(std::move(r));
  }
  _accum.assign(_bindings.size(), glm::vec4(0.0f));
  _accumWeight.assign(_bindings.size(), 0.0f);
  _live.assign(_bindings.size(), nullptr);
  _bound.reserve(_bindings.size());
  _weightsCurrent.assign(maxMotions, 0.0f);
  _weightsNext.assign(maxMotions, 0.0f);
  // Room for a usual frame's events and receivers, so that playing them need not allocate; the
  // lists still grow when more arrive.
  _pending.reserve(16);
  _receivers.reserve(4);
}

// Finds the objects behind the bindings. With `captureAll` each one is looked up again and its
// rest value read anew; without it only the unbound ones are tried, because reading a part that is
// already animated would record a pose in motion as its rest.
void Animator::ResolveBindings(bool captureAll) {
  _missingBindings = false;
  GameObject* self = GetGameObject();
  for (auto& b : _bindings) {
    if (b.target && !captureAll) continue;
    GameObject* go = nullptr;
    if (self) {
      if (b.path.empty()) go = self;
      else if (Transform* t = self->GetTransform().Find(b.path)) go = t->GetGameObject();
    }
    b.target = go;
    if (go) b.defaultValue = ReadProperty(go, b.property);
    else _missingBindings = true;
  }
  // The tracks list bound parts only, so they have to be rebuilt whenever the targets may have
  // changed.
  BuildTracks();
}

// Derives from the bindings what a frame walks through: the list of bound slots, and per motion
// the curves that have both keys and a part to move.
void Animator::BuildTracks() {
  _bound.clear();
  for (std::size_t i = 0; i < _bindings.size(); ++i)
    if (_bindings[i].target.RawPtr()) _bound.push_back(static_cast<int>(i));
  for (auto& s : _states)
    for (auto& m : s.motions) {
      m.tracks.clear();
      if (!m.clip) continue;
      for (std::size_t ci = 0; ci < m.curveBinding.size(); ++ci) {
        const int b = m.curveBinding[ci];
        if (b < 0 || !_bindings[static_cast<std::size_t>(b)].target.RawPtr()) continue;
        Track t;
        t.curve = static_cast<int>(ci);
        t.binding = b;
        const auto& segments = m.sampling->segments[ci];
        // Points into the sampling data the motion itself holds. Null means no precomputed
        // segments, as for position, scale and active curves.
        t.segments = segments.empty() ? nullptr : segments.data();
        m.tracks.push_back(t);
      }
      // A direct motion can be written straight to its parts by ApplyAlone. That needs a single
      // track per binding, as a second would overwrite the first instead of adding to it, and no
      // active flag, as switching an object can run component code in the middle of the loop.
      m.direct = true;
      for (std::size_t a = 0; a < m.tracks.size() && m.direct; ++a) {
        const Track& t = m.tracks[a];
        if (_bindings[static_cast<std::size_t>(t.binding)].property == AnimProperty::Active) m.direct = false;
        for (std::size_t b = 0; b < a; ++b)
          if (m.tracks[b].binding == t.binding) m.direct = false;
      }
    }
}

// Writes the captured values back, skipping bindings that have no object.
void Animator::RestoreDefaultPose() {
  for (auto& b : _bindings)
    if (GameObject* go = b.target.Get()) WriteProperty(go, b.property, b.defaultValue);
}

void Animator::ResetParameters() {
  if (!_controller) return;
  // Counted even when the values turn out the same, so that the next step searches the transitions
  // again.
  ++_parameterChanges;
  for (const auto& p : _controller->parameters) {
    int idx = FindParameter(StringToHash(p.name));
    auto& v = _parameters[static_cast<std::size_t>(idx)];
    // A name repeated with another type must not overwrite the defaults of the parameter that was
    // kept.
    if (v.hash != StringToHash(p.name) || v.type != p.type) continue;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
  }
}

// An unknown default name falls back to the first state; -1 is returned only when there are no
// states, and Advance stops on it.
int Animator::DefaultStateIndex() const {
  if (_states.empty()) return -1;
  int idx = FindState(StringToHash(_controller->defaultState));
  return idx >= 0 ? idx : 0;
}

// Puts a playback at the start of a state. `entering` makes the next step include events lying
// exactly at the start time, and `previous` equal to `time` means no exit time counts as crossed
// yet.
void Animator::Enter(Playback& pb, int state, double normalizedTime) {
  // Forgets the last fruitless transition search, which was made for the former playback.
  _quietState = -1;
  pb.state = state;
  pb.time = normalizedTime;
  pb.previous = normalizedTime;
  pb.entering = true;
}

// Starts over as after SetController but keeps the built runtime data. The pose is restored before
// binding, so that parts found only now are captured among others at rest.
void Animator::Rebind() {
  if (!_controller) return;
  RestoreDefaultPose();
  ResolveBindings(false);  // keeps the captured defaults; binds children that appeared since
  ResetParameters();
  _next = {};
  Enter(_current, DefaultStateIndex(), 0.0);
}

void Animator::OnEnable() {
  // The module is looked up once and kept, so that the later Unregister calls need no world
  // lookup.
  if (!_module) _module = &World::Current().Module<AnimationWorld>();
  _module->Register(this);
  // Set when the whole object was deactivated. After disabling just the component, playback goes
  // on from the state and time where it stopped.
  if (_rebindOnEnable) {
    _rebindOnEnable = false;
    Rebind();
  } else if (_missingBindings) {
    ResolveBindings(false);
  }
}

void Animator::OnDisable() {
  if (_module) _module->Unregister(this);
  // Deactivating the object (not just this component) puts it back to rest when it returns.
  if (GetGameObject() && !GetGameObject()->ActiveInHierarchy()) _rebindOnEnable = true;
}

void Animator::OnDestroy() {
  if (_module) _module->Unregister(this);
}

// --- parameters ---------------------------------------------------------------------

int Animator::FindParameter(int hash) const {
  for (std::size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

int Animator::FindState(int hash) const {
  // The first match wins, so a later state with the same name cannot be reached by name.
  for (std::size_t i = 0; i < _states.size(); ++i)
    if (_states[i].nameHash == hash) return static_cast<int>(i);
  return -1;
}

void Animator::SetFloat(int hash, float value) {
  int i = FindParameter(hash);
  // An unknown name, another type or a value that is not finite changes nothing. Keeping NaN out
  // matters, as it would spread through blend weights and speeds into the pose.
  if (i >= 0 && _parameters[static_cast<std::size_t>(i)].type == AnimParamType::Float && std::isfinite(value)) {
    float& f = _parameters[static_cast<std::size_t>(i)].f;
    if (f != value) ++_parameterChanges;  // 0 and -0 compare alike in every condition
    f = value;
  }
}
float Animator::GetFloat(int hash) const {
  int i = FindParameter(hash);
  return i >= 0 && _parameters[static_cast<std::size_t>(i)].type == AnimParamType::Float ? _parameters[static_cast<std::size_t>(i)].f : 0.0f;
}
void Animator::SetInteger(int hash, int value) {
  int i = FindParameter(hash);
  if (i >= 0 && _parameters[static_cast<std::size_t>(i)].type == AnimParamType::Int) {
    int& v = _parameters[static_cast<std::size_t>(i)].i;
    // Only a real change is counted, so setting the same value each frame does not cost a
    // transition search.
    if (v != value) ++_parameterChanges;
    v = value;
  }
}
int Animator::GetInteger(int hash) const {
  int i = FindParameter(hash);
  return i >= 0 && _parameters[static_cast<std::size_t>(i)].type == AnimParamType::Int ? _parameters[static_cast<std::size_t>(i)].i : 0;
}
void Animator::SetBool(int hash, bool value) {
  int i = FindParameter(hash);
  if (i >= 0 && _parameters[static_cast<std::size_t>(i)].type == AnimParamType::Bool) {
    bool& v = _parameters[static_cast<std::size_t>(i)].b;
    if (v != value) ++_parameterChanges;
    v = value;
  }
}
bool Animator::GetBool(int hash) const {
  int i = FindParameter(hash);
  if (i < 0) return false;
  const auto& p = _parameters[static_cast<std::size_t>(i)];
  // Triggers can be read here too, although SetBool refuses them.
  return (p.type == AnimParamType::Bool || p.type == AnimParamType::Trigger) && p.b;
}
void Animator::SetTrigger(int hash) {
  int i = FindParameter(hash);
  if (i >= 0 && _parameters[static_cast<std::size_t>(i)].type == AnimParamType::Trigger) {
    // A trigger stays set until a transition that tests it is taken or ResetTrigger clears it;
    // setting it again before then adds nothing.
    bool& v = _parameters[static_cast<std::size_t>(i)].b;
    if (!v) ++_parameterChanges;
    v = true;
  }
}
void Animator::ResetTrigger(int hash) {
  int i = FindParameter(hash);
  if (i >= 0 && _parameters[static_cast<std::size_t>(i)].type == AnimParamType::Trigger) {
    bool& v = _parameters[static_cast<std::size_t>(i)].b;
    if (v) ++_parameterChanges;
    v = false;
  }
}

// --- playback -----------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalizedTime) {
  int idx = FindState(StringToHash(state));
  if (idx < 0) return;
  // Drops a cross-fade in progress, which would otherwise finish and replace the state asked for.
  // An unknown name has already returned and leaves playback untouched.
  _next = {};
  Enter(_current, idx, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

bool Animator::HasState(std::string_view state) const { return FindState(StringToHash(state)) >= 0; }

std::string_view Animator::CurrentStateName() const {
  if (!_controller || _current.state < 0) return {};
  // BuildRuntime adds one runtime state per controller state in the same order, so one index fits
  // both lists.
  return _controller->states[static_cast<std::size_t>(_current.state)].name;
}

std::string_view Animator::NextStateName() const {
  if (!_controller || _next.state < 0) return {};
  return _controller->states[static_cast<std::size_t>(_next.state)].name;
}

// Not wrapped to a single pass: 2.25 means a quarter into the third.
float Animator::NormalizedTime() const { return _current.state >= 0 ? static_cast<float>(_current.time) : 0.0f; }

void Animator::SetSpeed(float speed) { _speed = std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f; }

// Shares out a weight of 1 between the two motions around the blend parameter. With thresholds 0,
// 2 and 6 and a parameter of 3, u is (3 - 2) / (6 - 2) = 0.25, giving weights 0, 0.75 and 0.25.
void Animator::Weights(const StateRuntime& s, std::vector<float>& out) const {
  const std::size_t n = s.motions.size();
  // Clears the whole buffer, not just n entries, since a state with more motions may have used it
  // before.
  std::fill(out.begin(), out.end(), 0.0f);
  if (n == 0) return;
  // Without a usable blend parameter the first motion, the one of lowest threshold, plays alone.
  if (n == 1 || s.blendParameter < 0) {
    out[0] = 1.0f;
    return;
  }
  const ParameterValue& p = _parameters[static_cast<std::size_t>(s.blendParameter)];
  float x = Numeric(p.f, p.i, p.b, p.type);
  if (x <= s.motions.front().threshold) { out[0] = 1.0f; return; }
  if (x >= s.motions.back().threshold) { out[n - 1] = 1.0f; return; }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
    if (x >= a && x <= b) {
      float u = b - a > 1e-9f ? (x - a) / (b - a) : 0.0f;
      out[i] = 1.0f - u;
      out[i + 1] = u;
      return;
    }
  }
}

double Animator::StateLength(const StateRuntime& s, const std::vector<float>& weights) const {
  if (s.motions.empty()) return 1.0;  // a holding state still counts time, for exit times
  double len = 0;
  for (std::size_t i = 0; i < s.motions.size(); ++i)
    if (s.motions[i].clip) len += weights[i] * ClipLength(*s.motions[i].clip);
  return len;
}

bool Animator::StateLoops(const StateRuntime& s, const std::vector<float>& weights) const {
  // The heaviest motion decides, and on a tie the earlier one. AdvancePlayback picks its event
  // source the same way, so looping and events come from the same clip.
  std::size_t best = 0;
  for (std::size_t i = 1; i < s.motions.size(); ++i)
    if (weights[i] > weights[best]) best = i;
  return best < s.motions.size() && s.motions[best].clip && s.motions[best].clip->loop;
}

float Animator::StateSpeed(const StateRuntime& s) const {
  float speed = s.speed;
  if (s.speedParameter >= 0) {
    const ParameterValue& p = _parameters[static_cast<std::size_t>(s.speedParameter)];
    // Scales the state's own speed, with a negative parameter counting as 0. The animator-wide
    // speed is not included; Advance has already put it into dt.
    speed *= std::max(0.0f, Numeric(p.f, p.i, p.b, p.type));
  }
  return speed;
}

// Moves one playback by `dt` seconds and refills `weights` for its state. At speed 1 in a state of
// 2 s, a step of 0.5 s takes the time from 0.9 to 0.9 + 0.25 = 1.15.
void Animator::AdvancePlayback(Playback& pb, double dt, std::vector<float>& weights) {
  const StateRuntime& s = _states[static_cast<std::size_t>(pb.state)];
  Weights(s, weights);
  double len = StateLength(s, weights);
  bool loop = StateLoops(s, weights) && len >= kMinLength;
  double n0 = pb.time;
  double n1 = len >= kMinLength ? n0 + dt * StateSpeed(s) / len : std::max(n0, 1.0);  // zero length: done at once
  if (!s.motions.empty()) {
    // Events come from the motion that weighs most, so a blend never fires one moment twice.
    std::size_t best = 0;
    for (std::size_t i = 1; i < s.motions.size(); ++i)
      if (weights[i] > weights[best]) best = i;
    CollectEvents(s.motions[best], n0, n1, pb.entering, loop);
  }
  // Cleared only after the events are collected; later steps leave out their start time, which the
  // step before has covered.
  pb.entering = false;
  pb.previous = n0;
  pb.time = n1;
}

// Queues the events in the window after n0 up to and including n1, so one lying exactly on a
// frame's time fires once, not in both frames. `inclusive` adds n0 itself for the first step of a
// state.
void Animator::CollectEvents(const Motion& m, double n0, double n1, bool inclusive, bool loop) {
  if (!m.clip || m.clip->events.empty()) return;
  const AnimationClip& clip = *m.clip;
  double len = ClipLength(clip);
  auto at = [&](const AnimationEvent& e) {  // event time in clip lengths, 0..1
    if (len < kMinLength) return 0.0;
    // An event placed beyond the clip's end is pulled back to the end, so it still fires.
    return std::clamp(static_cast<double>(e.time) / len, 0.0, 1.0);
  };
  auto inWindow = [&](double o) { return (o > n0 || (inclusive && o >= n0)) && o <= n1; };
  if (!loop) {
    for (const auto& e : clip.events)
      if (inWindow(at(e))) _pending.push_back({m.clip, &e});
    return;
  }
  // In a loop the same event recurs at k + its time for each pass k. A step from 0.9 to 1.15
  // visits passes 0 and 1: an event at 0.95 fires at 0.95 and one at 0.1 fires at 1.1.
  long first = static_cast<long>(std::floor(n0));
  long last = static_cast<long>(std::floor(n1));
  // A step from 0 to 1000 passes starts at pass 936 instead of 0.
  first = std::max(first, last - kMaxPassesPerFrame);
  for (long k = first; k <= last; ++k)
    for (const auto& e : clip.events)
      if (inWindow(static_cast<double>(k) + at(e))) _pending.push_back({m.clip, &e});
}

bool Animator::ConditionsHold(const TransitionRuntime& t) const {
  const auto& conds = t.source->conditions;
  // All conditions must hold, so an empty list holds at once and leaves the decision to the exit
  // time.
  for (std::size_t i = 0; i < conds.size(); ++i) {
    int p = t.parameters[i];
    if (p < 0) return false;
    const ParameterValue& v = _parameters[static_cast<std::size_t>(p)];
    const AnimatorCondition& c = conds[i];
    float value = Numeric(v.f, v.i, v.b, v.type);
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::If: ok = value != 0.0f; break;
      case AnimatorCondition::IfNot: ok = value == 0.0f; break;
      case AnimatorCondition::Greater: ok = value > c.threshold; break;
      case AnimatorCondition::Less: ok = value < c.threshold; break;
      case AnimatorCondition::Equals:
        // Integers are compared as integers with the rounded threshold, as large ones lose digits
        // when turned into a float. Other types must match exactly.
        ok = v.type == AnimParamType::Int ? v.i == static_cast<int>(std::lround(c.threshold)) : value == c.threshold;
        break;
      case AnimatorCondition::NotEqual:
        ok = v.type == AnimParamType::Int ? v.i != static_cast<int>(std::lround(c.threshold)) : value != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const TransitionRuntime& t) const {
  if (!t.source->hasExitTime) return true;
  const StateRuntime& s = _states[static_cast<std::size_t>(_current.state)];
  double exit = std::isfinite(t.source->exitTime) ? std::max(0.0f, t.source->exitTime) : 1.0;
  bool loop = StateLoops(s, _weightsCurrent);
  // Without a loop the exit stays open once reached, so a condition that comes true later can
  // still use it.
  if (!loop) return _current.time >= exit;
  // A loop offers its exit once per pass, when the pass crosses the exit time.
  if (_current.time < exit) return false;
  // With exit time 0.75, a step from 1.7 to 1.8 gives floor(1.05) = 1 against floor(0.95) = 0 and
  // is a crossing; the next step to 1.9 gives 1 against 1 and is not.
  return std::floor(_current.time - exit) > std::floor(_current.previous - exit);
}

// Takes at most one transition, the first whose exit time and conditions both allow it.
bool Animator::CheckTransitions() {
  const StateRuntime& s = _states[static_cast<std::size_t>(_current.state)];
  const bool timed = _anyTimed || s.timedTransitions;
  // Without exit times the outcome depends on the state and the parameters alone. If neither has
  // changed since a search that found nothing, another would find nothing too.
  if (!timed && _quietState == _current.state && _quietChanges == _parameterChanges) return false;
  // Any-state transitions first, then those of the current state, each in the asset's order.
  for (int i : _anyTransitions) {
    const TransitionRuntime& t = _transitions[static_cast<std::size_t>(i)];
    // From any state into the one playing would restart it every frame; only a trigger may.
    if (t.to == _current.state && !t.consumesTrigger) continue;
    if (!ExitTimeReached(t) || !ConditionsHold(t)) continue;
    StartTransition(t);
    return true;
  }
  for (int i : s.transitions) {
    const TransitionRuntime& t = _transitions[static_cast<std::size_t>(i)];
    if (!ExitTimeReached(t) || !ConditionsHold(t)) continue;
    StartTransition(t);
    return true;
  }
  // Noted only when nothing was taken; this is what the shortcut at the top compares against.
  _quietState = _current.state;
  _quietChanges = _parameterChanges;
  return false;
}

void Animator::StartTransition(const TransitionRuntime& t) {
  // Uses up the triggers named in the conditions, so that one SetTrigger does not start a second
  // transition.
  for (std::size_t i = 0; i < t.parameters.size(); ++i) {
    int p = t.parameters[i];
    if (p >= 0 && _parameters[static_cast<std::size_t>(p)].type == AnimParamType::Trigger) {
      _parameters[static_cast<std::size_t>(p)].b = false;
      ++_parameterChanges;
    }
  }
  float duration = std::isfinite(t.source->duration) ? std::max(0.0f, t.source->duration) : 0.0f;
  if (duration <= 0.0f) {
    Enter(_current, t.to, 0.0);
    _next = {};
    AdvancePlayback(_current, 0.0, _weightsCurrent);  // its events at time 0 fire this frame
    return;
  }
  // The old state stays current and keeps playing under the fade; Advance puts the new one in its
  // place when the fade ends.
  Enter(_next, t.to, 0.0);
  _fadeDuration = duration;
  _fadeElapsed = 0;
  // A step of no time still fires the events at time 0 and fills the weights that ApplyPose reads
  // this frame.
  AdvancePlayback(_next, 0.0, _weightsNext);
}

void Animator::Advance(float dtIn) {
  // `_dispatching` keeps an event receiver from stepping this animator again while its events are
  // still being handed out.
  if (!_controller || _states.empty() || _dispatching || _current.state < 0 || !IsActiveAndEnabled()) return;
  if (_missingBindings && !_lateBindTried) {
    // Children made after the controller was set (a rig assembled in code) bind at the first step.
    _lateBindTried = true;
    ResolveBindings(false);
  }
  // A negative or non-finite step counts as no time. The animator's speed goes in here, so it
  // stretches cross-fades as well as clips.
  double dt = std::isfinite(dtIn) ? std::max(0.0f, dtIn) * _speed : 0.0;
  _pending.clear();

  AdvancePlayback(_current, dt, _weightsCurrent);
  if (_next.state >= 0) {
    AdvancePlayback(_next, dt, _weightsNext);
    _fadeElapsed += static_cast<float>(dt);
    if (_fadeElapsed >= _fadeDuration) {
      _current = _next;
      _next = {};
      // The buffer still holds the weights of the state just left; the transition check and the
      // pose below need those of the new one.
      Weights(_states[static_cast<std::size_t>(_current.state)], _weightsCurrent);
    }
  }
  // While fading, the fade runs to its end before anything else is taken (triggers wait).
  if (_next.state < 0) CheckTransitions();

  // The pose goes before the events, so that receivers see the parts where this frame puts them.
  ApplyPose();
  Dispatch();
}

// --- pose ---------------------------------------------------------------------------

namespace {
/// Seconds into `clip` at the normalized time `n` of its state.
float ClipTime(const AnimationClip& clip, double n) {
  double len = ClipLength(clip);
  // At 2.25 a looping clip of 2 s is sampled at 0.25 * 2 = 0.5 s, while one that does not loop
  // stays at its end.
  double local = clip.loop && len >= kMinLength ? n - std::floor(n) : std::clamp(n, 0.0, 1.0);
  // A loop that lands exactly on a pass boundary after playing shows its end, not its start.
  if (clip.loop && local == 0.0 && n > 0.0) local = 1.0;
  return static_cast<float>(local * len);
}
}  // namespace

glm::vec4 Animator::SampleTrack(const AnimationClip& clip, Track& t, float time, const Binding& b) {
  glm::vec4 v = SampleCurve(clip.curves[static_cast<std::size_t>(t.curve)], time, b.defaultValue, t.cursor, t.segments);
  // A quaternion and its negative are the same rotation but cancel when added. Turning samples to
  // the rest pose's side lets those of several motions be summed with it.
  if (b.property == AnimProperty::LocalRotation && glm::dot(v, b.defaultValue) < 0.0f) v = -v;
  return v;
}

// Adds the samples of one playback into the slots, scaled by motion weight times fade weight. The
// summed weights tell ApplyPose how much of the rest pose to add.
void Animator::Accumulate(const Playback& pb, const std::vector<float>& weights, float weight) {
  StateRuntime& s = _states[static_cast<std::size_t>(pb.state)];
  for (std::size_t mi = 0; mi < s.motions.size(); ++mi) {
    float w = weights[mi] * weight;
    Motion& m = s.motions[mi];
    if (w <= 0.0f || !m.clip) continue;
    const AnimationClip& clip = *m.clip;
    const float time = ClipTime(clip, pb.time);
    for (Track& t : m.tracks) {
      const auto b = static_cast<std::size_t>(t.binding);
      if (!_live[b]) continue;
      _accum[b] += SampleTrack(clip, t, time, _bindings[b]) * w;
      _accumWeight[b] += w;
    }
  }
}

void Animator::ApplyAlone(const Playback& pb, Motion& m, float weight) {
  // What Accumulate and ApplyPose make of a motion alone whose parts are distinct: each part
  // gets nothing plus its sample times the weight, with the rest pose for what the weight
  // leaves, the same arithmetic to the bit.
  if (weight <= 0.0f || !m.clip) return;
  const AnimationClip& clip = *m.clip;
  const float time = ClipTime(clip, pb.time);
  const float weighed = 0.0f + weight;
  const float rest = std::max(0.0f, 1.0f - weighed);
  for (Track& t : m.tracks) {
    Binding& b = _bindings[static_cast<std::size_t>(t.binding)];
    // Looked up here because this path skips the filling of `_live` in ApplyPose.
    GameObject* go = b.target.Get();
    if (!go) continue;
    WriteProperty(go, b.property, (glm::vec4(0.0f) + SampleTrack(clip, t, time, b) * weight) + b.defaultValue * rest);
  }
}

// Writes the frame's pose by the shortest way that fits: nothing for a state without motions,
// ApplyAlone for a single direct motion, and otherwise accumulation over the motions of both
// playbacks.
void Animator::ApplyPose() {
  if (_next.state < 0) {
    StateRuntime& s = _states[static_cast<std::size_t>(_current.state)];
    // A state that holds the pose animates nothing: every part is left as it is.
    if (s.motions.empty()) return;
    if (s.motions.size() == 1 && s.motions[0].direct) {
      ApplyAlone(_current, s.motions[0], _weightsCurrent[0] * 1.0f);
      return;
    }
  }
  for (int i : _bound) {
    const auto b = static_cast<std::size_t>(i);
    _accum[b] = glm::vec4(0.0f);
    _accumWeight[b] = 0.0f;
    _live[b] = _bindings[b].target.Get();  // once a frame: the tracks of every motion read it
  }
  // At 0.1 s into a fade of 0.4 s this is 0.25: the old state weighs 0.75 and the new one 0.25.
  // Without a fade it is 0 and the current state weighs 1.
  float fade = _next.state >= 0 && _fadeDuration > 0 ? std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f) : 0.0f;
  Accumulate(_current, _weightsCurrent, 1.0f - fade);
  if (_next.state >= 0) Accumulate(_next, _weightsNext, fade);
  // Once a part is shown or hidden its components have run, and may have destroyed other
  // parts or given this animator another controller: parts are looked up again, the list is
  // read afresh and the controller is held until the end.
  bool activeChanged = false;
  std::shared_ptr<const AnimatorController> hold;
  for (std::size_t k = 0; k < _bound.size(); ++k) {
    const auto idx = static_cast<std::size_t>(_bound[k]);
    float w = _accumWeight[idx];
    if (w <= 0.0f) continue;  // nothing playing animates it: leave it to whoever moves it
    Binding& b = _bindings[idx];
    GameObject* go = activeChanged ? b.target.Get() : _live[idx];
    if (!go) continue;
    // Where only one side of a cross-fade animates a property, the other side is its rest pose.
    glm::vec4 v = _accum[idx] + b.defaultValue * std::max(0.0f, 1.0f - w);
    if (b.property == AnimProperty::Active && go->ActiveSelf() != (v.x >= 0.5f)) {
      if (!activeChanged) hold = _controller;
      activeChanged = true;
    }
    WriteProperty(go, b.property, v);
  }
}

void Animator::Dispatch() {
  if (_pending.empty()) return;
  std::shared_ptr<const AnimatorController> hold = _controller;  // a receiver may swap it
  _dispatching = true;
  for (std::size_t i = 0; i < _pending.size(); ++i) {
    if (!IsActiveAndEnabled()) break;  // a receiver disabled or destroyed us: no more events
    // Gathered anew for each event, as a receiver may have added or removed components while
    // handling the one before.
    _receivers.clear();
    GetGameObject()->GetComponents<IAnimationEventReceiver>(_receivers);
    for (IAnimationEventReceiver* r : _receivers) {
      auto* o = dynamic_cast<Object*>(r);
      // A receiver earlier in this list may have destroyed this one.
      if (o && !o->IsAlive()) continue;
      r->OnAnimationEvent(*_pending[i].event);
    }
  }
  _pending.clear();
  _dispatching = false;
}

// --- module -------------------------------------------------------------------------

void AnimationWorld::Register(Animator* a) {
  // An animator that already has a slot is not added again, so it cannot be stepped twice a frame.
  if (a->_moduleSlot >= 0) return;
  a->_moduleSlot = static_cast<int>(_animators.size());
  _animators.push_back(a);
  ++_count;
}

void AnimationWorld::Unregister(Animator* a) {
  if (a->_moduleSlot < 0) return;
  // Leaves a hole instead of erasing, because this can be called from within OnFrame's loop, where
  // shifting the list would skip animators and spoil the slots of the others.
  _animators[static_cast<std::size_t>(a->_moduleSlot)] = nullptr;
  a->_moduleSlot = -1;
  _holes = true;
  --_count;
}

void AnimationWorld::OnFrame(FramePhase phase, float dt) {
  if (phase != FramePhase::LateSimulation || _iterating) return;
  if (_holes) {
    // Holes are closed only here, before the pass begins, and the slots are renumbered at once so
    // that Unregister keeps finding the right entry.
    std::erase(_animators, nullptr);
    for (std::size_t i = 0; i < _animators.size(); ++i) _animators[i]->_moduleSlot = static_cast<int>(i);
    _holes = false;
  }
  _iterating = true;
  // Animators enabled during the pass start next frame; those disabled leave a hole.
  const std::size_t n = _animators.size();
  // Goes by index, since an animator registered during the pass may make the vector move its
  // storage.
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = _animators[i]) a->Advance(dt);
  _iterating = false;
}

}  // namespace Engine
