#include "content/character_animations.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtx/quaternion.hpp>

#include "content/models/model_parts.h"

// Sections: clip building · worker clips · client clips · controllers.

namespace Content {
using namespace Engine;
namespace Rig = Models::Parts::Rig;

namespace {

constexpr float kFade = 0.15f;      ///< seconds of cross-fade between the states
constexpr float kMoving = 0.01f;    ///< "SpeedRatio" above which a character walks
constexpr int kCycleSamples = 16;   ///< keys per walk cycle: the swing reads as a smooth sine
constexpr const char* kSpeedRatio = "SpeedRatio";
constexpr const char* kLoaded = "Loaded";
constexpr const char* kJumping = "Jumping";
constexpr const char* kRideBicycle = "RideBicycle";
constexpr const char* kDriveMotorcycle = "DriveMotorcycle";

// --- clip building ---------------------------------------------------------------

/// Model roots that an actor may hold as its child; "" is the animator on the model itself.
const std::vector<std::string> kWorkerOwners = {"", "Worker/", "Helper/"};
const std::vector<std::string> kClientOwners = {"", "Client/"};

// Paths of the parts from the model's root: the arms and the head ride on the body.
const std::string kBody = Rig::kBody;
const std::string kHead = kBody + "/" + Rig::kHead;
const std::string kLeftArm = kBody + "/" + Rig::kLeftArm;
const std::string kRightArm = kBody + "/" + Rig::kRightArm;
const std::string kLeftLeg = Rig::kLeftLeg;
const std::string kRightLeg = Rig::kRightLeg;
const std::string kBackFrame = Rig::kBackFrame;
const std::string kStackBase = Rig::kStackBase;

glm::quat Turn(float pitchDeg, float yawDeg = 0, float rollDeg = 0) {
  // Pitch first (a swing about the hip or shoulder), then roll, then yaw, all in the parent's axes.
  // A positive pitch tips the bottom of a hanging limb backwards (−z).
  return glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(rollDeg), glm::vec3(0, 0, 1)) *
         glm::angleAxis(glm::radians(pitchDeg), glm::vec3(1, 0, 0));
}

/// The rotation that points a hanging limb (down its −y) along `dir`.
glm::quat PointLimb(glm::vec3 dir) { return glm::rotation(glm::vec3(0, -1, 0), glm::normalize(dir)); }

glm::vec3 Mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }

float Wave(float phase, float cycles = 1) { return std::sin(glm::two_pi<float>() * cycles * phase); }
/// 0 at the start of each cycle, 1 halfway.
float Hump(float phase, float cycles = 1) { return 0.5f - 0.5f * std::cos(glm::two_pi<float>() * cycles * phase); }

class ClipBuilder {
 public:
  ClipBuilder(const char* name, float length, bool loop, const std::vector<std::string>& owners) : _owners(owners) {
    _clip.name = name;
    _clip.length = length;
    _clip.loop = loop;
  }

  /// `samples` + 1 keys of `pose(phase)`, phase 0..1 over the clip.
  template <class F>
  ClipBuilder& Rotate(const std::string& part, F pose, int samples = kCycleSamples) {
    return Sampled(part, AnimProperty::LocalRotation, samples, [&](float p) { return RotationKey(pose(p)); });
  }
  template <class F>
  ClipBuilder& Move(const std::string& part, F pose, int samples = kCycleSamples) {
    return Sampled(part, AnimProperty::LocalPosition, samples, [&](float p) { return PositionKey(pose(p)); });
  }
  ClipBuilder& Hold(const std::string& part, glm::quat q) {
    return Rotate(part, [q](float) { return q; }, 1);
  }
  /// Explicit keys: (seconds, rotation).
  ClipBuilder& RotateKeys(const std::string& part, std::initializer_list<std::pair<float, glm::quat>> keys) {
    std::vector<Keyframe> k;
    for (const auto& [t, q] : keys) k.push_back({t, RotationKey(q)});
    return Add(part, AnimProperty::LocalRotation, std::move(k));
  }
  ClipBuilder& MoveKeys(const std::string& part, std::initializer_list<std::pair<float, glm::vec3>> keys) {
    std::vector<Keyframe> k;
    for (const auto& [t, p] : keys) k.push_back({t, PositionKey(p)});
    return Add(part, AnimProperty::LocalPosition, std::move(k));
  }

  std::shared_ptr<const AnimationClip> Build() { return std::make_shared<const AnimationClip>(std::move(_clip)); }

 private:
  template <class F>
  ClipBuilder& Sampled(const std::string& part, AnimProperty property, int samples, F value) {
    std::vector<Keyframe> k;
    for (int i = 0; i <= samples; ++i) {
      const float phase = static_cast<float>(i) / static_cast<float>(samples);
      k.push_back({phase * _clip.length, value(phase)});
    }
    return Add(part, property, std::move(k));
  }
  ClipBuilder& Add(const std::string& part, AnimProperty property, std::vector<Keyframe> keys) {
    for (const std::string& owner : _owners) _clip.curves.push_back({owner + part, property, keys});
    return *this;
  }

  AnimationClip _clip;
  const std::vector<std::string>& _owners;
};

/// The body, the back-frame and the stack base rise and fall together by `dy`.
void Bob(ClipBuilder& b, float (*dy)(float)) {
  b.Move(kBody, [dy](float p) { return Rig::kBodyPivot + glm::vec3(0, dy(p), 0); });
  b.Move(kBackFrame, [dy](float p) { return Rig::kBackFramePosition + glm::vec3(0, dy(p), 0); });
  b.Move(kStackBase, [dy](float p) { return Rig::kStackBasePosition + glm::vec3(0, dy(p), 0); });
}

// --- worker clips ----------------------------------------------------------------

constexpr float kLegSwing = 42;   ///< degrees each way at the hips
constexpr float kArmSwing = 36;   ///< degrees each way at the shoulders
constexpr float kWalkDip = 0.035f;  ///< metres the body sinks when the legs are furthest apart
constexpr float kBreath = 0.012f;   ///< metres the body rises with a breath

/// Right arm up beside the head, reaching back to steady the stack; the left mirrors it.
constexpr glm::vec3 kCarryArm{0.30f, 0.85f, -0.42f};

float WalkDip(float p) { return -kWalkDip * Hump(p, 2); }  // lowest at each footfall

/// One cycle: the right leg swings forward in the first half, the left in the second, each arm
/// against its leg; the body twists with the arms and leans into the walk.
std::shared_ptr<const AnimationClip> WorkerWalk(bool carrying) {
  ClipBuilder b(carrying ? "CarryWalk" : "Walk", kWorkerStepCycle, true, kWorkerOwners);
  b.Rotate(kRightLeg, [](float p) { return Turn(-kLegSwing * Wave(p)); });
  b.Rotate(kLeftLeg, [](float p) { return Turn(kLegSwing * Wave(p)); });
  const float lean = carrying ? 10.0f : 6.0f;
  if (carrying) {
    // Held up to the load; the hands bounce a little with each step.
    b.Rotate(kRightArm, [](float p) { return PointLimb(kCarryArm) * Turn(4 * Wave(p, 2)); });
    b.Rotate(kLeftArm, [](float p) { return PointLimb(Mirror(kCarryArm)) * Turn(4 * Wave(p, 2)); });
  } else {
    b.Rotate(kRightArm, [](float p) { return Turn(kArmSwing * Wave(p), 0, 4); });
    b.Rotate(kLeftArm, [](float p) { return Turn(-kArmSwing * Wave(p), 0, -4); });
  }
  const float twist = carrying ? 3.0f : 6.0f;
  b.Rotate(kBody, [=](float p) { return Turn(lean, twist * Wave(p)); });
  b.Rotate(kHead, [=](float p) { return Turn(-0.6f * lean, -0.7f * twist * Wave(p)); });
  Bob(b, WalkDip);
  return b.Build();
}

constexpr float kIdleLength = 6.0f;  ///< seconds of the idle loop: two breaths and a look each way
constexpr float kIdleBreath = 0.025f;  ///< metres the body rises with a breath while standing
constexpr float kLookYaw = 28;         ///< degrees the head turns at the far point of a look

/// Eases between (phase, value) keys, holding the value between them: a look that turns, rests and
/// turns back rather than swinging like a pendulum.
float Keyed(float p, std::initializer_list<std::pair<float, float>> keys) {
  const std::pair<float, float>* prev = keys.begin();
  for (const auto& k : keys) {
    if (p <= k.first) {
      if (&k == prev) return k.second;
      const float t = (p - prev->first) / (k.first - prev->first);
      return prev->second + (k.second - prev->second) * t * t * (3 - 2 * t);
    }
    prev = &k;
  }
  return prev->second;
}
/// Head yaw over the idle loop: a glance to the worker's right, back, a longer look to its left, back.
float LookAround(float p) {
  return Keyed(p, {{0.10f, 0},
                   {0.20f, kLookYaw},
                   {0.36f, kLookYaw},
                   {0.46f, 0},
                   {0.58f, 0},
                   {0.68f, -kLookYaw * 0.85f},
                   {0.86f, -kLookYaw * 0.85f},
                   {0.96f, 0}});
}
float IdleBreath(float p) { return kIdleBreath * Hump(p, 2); }

/// Standing: two slow breaths (the body rises, the shoulders open, the head lifts) while the head
/// looks around, the body turning a little with it; carrying, the arms stay up to the stack.
std::shared_ptr<const AnimationClip> WorkerIdle(bool carrying) {
  constexpr int kSamples = 48;  // the long loop needs more keys than a walk cycle
  ClipBuilder b(carrying ? "CarryIdle" : "Idle", kIdleLength, true, kWorkerOwners);
  if (carrying) {
    b.Rotate(kRightArm, [](float p) { return PointLimb(kCarryArm) * Turn(-4 * Hump(p, 2)); }, kSamples);
    b.Rotate(kLeftArm, [](float p) { return PointLimb(Mirror(kCarryArm)) * Turn(-4 * Hump(p, 2)); }, kSamples);
  } else {
    b.Rotate(kRightArm, [](float p) { return Turn(-3 * Hump(p, 2), 0, 6 * Hump(p, 2)); }, kSamples);
    b.Rotate(kLeftArm, [](float p) { return Turn(-3 * Hump(p, 2), 0, -6 * Hump(p, 2)); }, kSamples);
  }
  b.Hold(kRightLeg, Turn(0));
  b.Hold(kLeftLeg, Turn(0));
  const float lean = carrying ? 4.0f : 0.0f;
  b.Rotate(kBody, [=](float p) { return Turn(lean - 2.0f * Hump(p, 2), 0.25f * LookAround(p)); }, kSamples);
  b.Rotate(kHead, [](float p) { return Turn(-4.0f * Hump(p, 2), 0.75f * LookAround(p)); }, kSamples);
  b.Move(kBody, [](float p) { return Rig::kBodyPivot + glm::vec3(0, IdleBreath(p), 0); }, kSamples);
  b.Move(kBackFrame, [](float p) { return Rig::kBackFramePosition + glm::vec3(0, IdleBreath(p), 0); }, kSamples);
  b.Move(kStackBase, [](float p) { return Rig::kStackBasePosition + glm::vec3(0, IdleBreath(p), 0); }, kSamples);
  return b.Build();
}

// --- client clips ----------------------------------------------------------------

std::shared_ptr<const AnimationClip> ClientWalk() {
  ClipBuilder b("Walk", kClientStepCycle, true, kClientOwners);
  b.Rotate(kRightLeg, [](float p) { return Turn(-34 * Wave(p)); });
  b.Rotate(kLeftLeg, [](float p) { return Turn(34 * Wave(p)); });
  b.Rotate(kRightArm, [](float p) { return Turn(30 * Wave(p), 0, 4); });
  b.Rotate(kLeftArm, [](float p) { return Turn(-30 * Wave(p), 0, -4); });
  b.Rotate(kBody, [](float p) { return Turn(3, 5 * Wave(p)); });
  b.Rotate(kHead, [](float p) { return Turn(-2, -3.5f * Wave(p)); });
  b.Move(kBody, [](float p) { return Rig::kBodyPivot + glm::vec3(0, -0.03f * Hump(p, 2), 0); });
  return b.Build();
}

std::shared_ptr<const AnimationClip> ClientIdle() {
  ClipBuilder b("Idle", 2.8f, true, kClientOwners);
  b.Rotate(kRightArm, [](float p) { return Turn(0, 0, 3 * Hump(p)); });
  b.Rotate(kLeftArm, [](float p) { return Turn(0, 0, -3 * Hump(p)); });
  b.Hold(kRightLeg, Turn(0));
  b.Hold(kLeftLeg, Turn(0));
  b.Hold(kBody, Turn(0));
  // Now and then a look to the side while waiting.
  b.Rotate(kHead, [](float p) { return Turn(-2 * Hump(p), 12 * Wave(p) * Hump(p)); });
  b.Move(kBody, [](float p) { return Rig::kBodyPivot + glm::vec3(0, kBreath * Hump(p), 0); });
  return b.Build();
}

// Seated poses: the thighs forward, the hands out to the bar or the grips.
constexpr float kBicycleThigh = -62;  ///< degrees; a pedal stroke swings about it
constexpr float kMotorcycleThigh = -78;
constexpr float kMotorcycleKnees = 14;  ///< degrees outward
constexpr glm::vec3 kBarArm{0.06f, -0.45f, 0.90f};    ///< right hand forward to the handlebar
constexpr glm::vec3 kGripArm{-0.02f, -0.30f, 0.95f};  ///< right hand forward and a little in

/// The hop onto the seat: crouch, spring with the arms up, land with the legs forward. As long as
/// the boarding jump; a ride state takes over when it is seated.
std::shared_ptr<const AnimationClip> ClientJump() {
  ClipBuilder b("Jump", 0.3f, false, kClientOwners);
  const glm::vec3 body = Rig::kBodyPivot;
  b.MoveKeys(kBody, {{0.0f, body + glm::vec3(0, -0.06f, 0)}, {0.12f, body + glm::vec3(0, 0.04f, 0)}, {0.3f, body}});
  b.RotateKeys(kBody, {{0.0f, Turn(14)}, {0.12f, Turn(-4)}, {0.3f, Turn(8)}});
  b.RotateKeys(kRightLeg, {{0.0f, Turn(-20)}, {0.12f, Turn(-45)}, {0.3f, Turn(kBicycleThigh)}});
  b.RotateKeys(kLeftLeg, {{0.0f, Turn(-20)}, {0.12f, Turn(-30)}, {0.3f, Turn(kBicycleThigh)}});
  b.RotateKeys(kRightArm, {{0.0f, Turn(35)}, {0.12f, PointLimb({0.3f, 0.9f, 0.3f})}, {0.3f, PointLimb(kBarArm)}});
  b.RotateKeys(kLeftArm,
               {{0.0f, Turn(35)}, {0.12f, PointLimb(Mirror({0.3f, 0.9f, 0.3f}))}, {0.3f, PointLimb(Mirror(kBarArm))}});
  return b.Build();
}

std::shared_ptr<const AnimationClip> ClientRideBicycle() {
  ClipBuilder b("RideBicycle", 0.8f, true, kClientOwners);
  b.Rotate(kRightLeg, [](float p) { return Turn(kBicycleThigh + 22 * Wave(p)); });
  b.Rotate(kLeftLeg, [](float p) { return Turn(kBicycleThigh - 22 * Wave(p)); });
  b.Hold(kRightArm, PointLimb(kBarArm));
  b.Hold(kLeftArm, PointLimb(Mirror(kBarArm)));
  b.Rotate(kBody, [](float p) { return Turn(12, 0, 2.5f * Wave(p)); });  // sways with the pedals
  b.Hold(kHead, Turn(-8));
  b.Move(kBody, [](float) { return Rig::kBodyPivot; }, 1);
  return b.Build();
}

std::shared_ptr<const AnimationClip> ClientDriveMotorcycle() {
  ClipBuilder b("DriveMotorcycle", 0.5f, true, kClientOwners);
  b.Hold(kRightLeg, Turn(kMotorcycleThigh, kMotorcycleKnees));
  b.Hold(kLeftLeg, Turn(kMotorcycleThigh, -kMotorcycleKnees));
  b.Hold(kRightArm, PointLimb(kGripArm));
  b.Hold(kLeftArm, PointLimb(Mirror(kGripArm)));
  b.Hold(kBody, Turn(16));
  b.Hold(kHead, Turn(-12));
  // The engine's rumble.
  b.Move(kBody, [](float p) { return Rig::kBodyPivot + glm::vec3(0, 0.006f * Hump(p, 2), 0); }, 8);
  return b.Build();
}

// --- controllers -----------------------------------------------------------------

using C = AnimatorCondition;

AnimatorState State(const char* name, std::shared_ptr<const AnimationClip> clip) {
  AnimatorState s;
  s.name = name;
  s.clip = std::move(clip);
  return s;
}

AnimatorTransition Go(const char* from, const char* to, std::vector<AnimatorCondition> conditions,
                      float duration = kFade) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

/// Taken when a walk cycle ends, so that the state entered at its start keeps the legs' step.
AnimatorTransition AtCycleEnd(AnimatorTransition t) {
  t.hasExitTime = true;
  t.exitTime = 1.0f;
  return t;
}

}  // namespace

std::shared_ptr<const AnimatorController> WorkerAnimatorController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Worker";
    c->parameters = {{kSpeedRatio, AnimParamType::Float}, {kLoaded, AnimParamType::Bool}};
    // The player's animation sends kWorkerFullSpeedRatio at top speed: the walk plays at its own
    // pace there and in proportion below it.
    const float walkSpeed = 1.0f / kWorkerFullSpeedRatio;
    AnimatorState walk = State("Walk", WorkerWalk(false));
    walk.speed = walkSpeed;
    walk.speedParameter = kSpeedRatio;
    AnimatorState carryWalk = State("CarryWalk", WorkerWalk(true));
    carryWalk.speed = walkSpeed;
    carryWalk.speedParameter = kSpeedRatio;
    c->states = {State("Idle", WorkerIdle(false)), walk, State("CarryIdle", WorkerIdle(true)), carryWalk};
    c->defaultState = "Idle";
    const C moving{kSpeedRatio, C::Greater, kMoving}, standing{kSpeedRatio, C::Less, kMoving};
    const C loaded{kLoaded, C::If}, empty{kLoaded, C::IfNot};
    c->transitions = {
        Go("Idle", "CarryWalk", {loaded, moving}),
        Go("Idle", "CarryIdle", {loaded}),
        Go("Idle", "Walk", {moving}),
        Go("Walk", "CarryIdle", {loaded, standing}),
        Go("Walk", "Idle", {standing}),
        AtCycleEnd(Go("Walk", "CarryWalk", {loaded})),
        Go("CarryIdle", "Walk", {empty, moving}),
        Go("CarryIdle", "Idle", {empty}),
        Go("CarryIdle", "CarryWalk", {moving}),
        Go("CarryWalk", "Idle", {empty, standing}),
        Go("CarryWalk", "CarryIdle", {standing}),
        AtCycleEnd(Go("CarryWalk", "Walk", {empty})),
    };
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return controller;
}

std::shared_ptr<const AnimatorController> ClientAnimatorController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Client";
    c->parameters = {{kSpeedRatio, AnimParamType::Float},
                     {kJumping, AnimParamType::Trigger},
                     {kRideBicycle, AnimParamType::Bool},
                     {kDriveMotorcycle, AnimParamType::Bool}};
    AnimatorState walk = State("Walk", ClientWalk());
    walk.speedParameter = kSpeedRatio;
    c->states = {State("Idle", ClientIdle()), walk, State("Jump", ClientJump()),
                 State("RideBicycle", ClientRideBicycle()), State("DriveMotorcycle", ClientDriveMotorcycle())};
    c->defaultState = "Idle";
    const C moving{kSpeedRatio, C::Greater, kMoving}, standing{kSpeedRatio, C::Less, kMoving};
    AnimatorTransition landed = Go("Jump", "Idle", {});
    landed.hasExitTime = true;
    c->transitions = {
        // From anywhere: the hop, then the seat it lands on. The motorcycle wins if both are set.
        Go("", "Jump", {{kJumping, C::If}}, 0.05f),
        Go("", "DriveMotorcycle", {{kDriveMotorcycle, C::If}}),
        Go("", "RideBicycle", {{kRideBicycle, C::If}, {kDriveMotorcycle, C::IfNot}}),
        Go("Idle", "Walk", {moving}),
        Go("Walk", "Idle", {standing}),
        landed,
    };
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return controller;
}

}  // namespace Content
