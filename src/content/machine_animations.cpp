/*
 * Builds the animator controllers for two kinds of machine: keyframed curves move one node, and
 * timed events inside the clip mark the moments other code acts on. Each public function assembles
 * its clip and hands it to OnePass, which wraps it in an idle/work state pair. The result is kept
 * in a function-local static, so callers share one read-only controller instead of building their
 * own.
 */
#include "content/machine_animations.h"

#include <cmath>
#include <map>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "factory/assemble_animation.h"
#include "factory/paint_machine_animation.h"
#include "platform/anim/animation_clip.h"

namespace Content {
using namespace Engine;

namespace {

constexpr const char* kArm = "Arm";
constexpr const char* kIdle = "Idle";
constexpr const char* kWork = "Work";

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Every curve is bound to the same node path, so a model without a node of that name has nothing
// for these clips to move. Keys are listed in rising time order.
AnimationCurve Curve(AnimProperty property, std::initializer_list<Keyframe> keys) {
  AnimationCurve c;
  c.path = kArm;
  c.property = property;
  c.keys = keys;
  return c;
}

AnimationEvent Event(float time, const char* name) {
  AnimationEvent e;
  e.time = time;
  e.functionName = name;
  return e;
}

/// "Idle" holds the model's pose; "start" plays `clip` once and goes back.
std::shared_ptr<const AnimatorController> OnePass(const char* name, std::shared_ptr<const AnimationClip> clip) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  c->parameters = {{AssembleAnimation::_startTag, AnimParamType::Trigger}};
  AnimatorState idle;
  idle.name = kIdle;
  AnimatorState work;
  work.name = kWork;
  work.clip = std::move(clip);
  // Idle has no clip of its own; only the work state carries motion.
  c->states = {idle, work};
  c->defaultState = kIdle;
  AnimatorTransition go;
  go.from = kIdle;
  go.to = kWork;
  go.conditions = {{AssembleAnimation::_startTag, AnimatorCondition::If}};
  go.duration = 0;
  AnimatorTransition back;
  back.from = kWork;
  back.to = kIdle;
  // The way back has no condition, just an exit time of one whole pass, so the work state ends by
  // itself and the next trigger starts from idle.
  back.hasExitTime = true;
  back.exitTime = 1.0f;
  back.duration = 0;
  c->transitions = {go, back};
  return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> PartMachineAnimatorController() {
  static const std::shared_ptr<const AnimatorController> controller = [] {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Mount";
    clip->length = kMountSeconds;
    const glm::vec3 rest{-0.5f, 1.1f, 0.0f};  // the arm's place on the model
    const glm::vec3 dip = rest - glm::vec3(0, 0.25f, 0);
    // With picking at 0.5 s and putting at 1.1 s, the arm has turned by 0.45 s, stays turned until
    // 0.6 s and is back at 0.95 s, before the second dip starts at 1.0 s. The turn stops at 179
    // degrees because at exactly 180 both ways round are equally short and the interpolated
    // direction would be ambiguous. Changed timing constants must keep the keys in order: picking
    // after 0.3 s, putting more than 0.25 s after picking, and the end more than 0.2 s after
    // putting.
    clip->curves = {
        Curve(AnimProperty::LocalRotation, {{0.0f, RotationKey(Yaw(0))},
                                            {0.25f, RotationKey(Yaw(90))},
                                            {kMountPickAt - 0.05f, RotationKey(Yaw(179))},
                                            {kMountPickAt + 0.1f, RotationKey(Yaw(179))},
                                            {kMountPutAt - 0.15f, RotationKey(Yaw(0))},
                                            {kMountSeconds, RotationKey(Yaw(0))}}),
        Curve(AnimProperty::LocalPosition, {{0.0f, PositionKey(rest)},
                                            {kMountPickAt - 0.1f, PositionKey(rest)},
                                            {kMountPickAt, PositionKey(dip)},
                                            {kMountPickAt + 0.15f, PositionKey(rest)},
                                            {kMountPutAt - 0.1f, PositionKey(rest)},
                                            {kMountPutAt, PositionKey(dip)},
                                            {kMountPutAt + 0.2f, PositionKey(rest)},
                                            {kMountSeconds, PositionKey(rest)}}),
    };
    // The events share their times with the two lowest points of the position curve, so the part
    // changes hands while the arm is down.
    clip->events = {Event(kMountPickAt, AssembleAnimation::GetPartEvent),
                    Event(kMountPutAt, AssembleAnimation::PutPartEvent)};
    return OnePass("PartMachine", std::move(clip));
  }();
  return controller;
}

std::shared_ptr<const AnimatorController> PaintMachineAnimatorController(float sprayTime) {
  // One controller per spray time, made once.
  static std::map<int, std::shared_ptr<const AnimatorController>> made;
  // NaN, infinite and too short times all become 0.2 s, so the clip length is never zero or
  // negative.
  const float time = std::isfinite(sprayTime) && sprayTime > 0.2f ? sprayTime : 0.2f;
  // Times are compared in whole milliseconds: 2.0 s gives key 2000, and 1.2341 s and 1.2344 s
  // share the controller made for whichever came first.
  const int key = static_cast<int>(std::lround(time * 1000));
  if (auto it = made.find(key); it != made.end()) return it->second;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Paint";
  clip->length = time;
  const glm::vec3 rest{-0.45f, 2.75f, 0.0f};
  const glm::vec3 sweep{0, 0, 0.45f};
  // For 2 s the arm reaches +0.45 at 0.5 s, -0.45 at 1.5 s and rest at 2 s, a steady 0.9 units per
  // second.
  clip->curves = {Curve(AnimProperty::LocalPosition, {{0.0f, PositionKey(rest)},
                                                      {time * 0.25f, PositionKey(rest + sweep)},
                                                      {time * 0.75f, PositionKey(rest - sweep)},
                                                      {time, PositionKey(rest)}})};
  // Painting is switched off at 95% of the pass, 1.9 s of 2 s, so the event comes before the work
  // state exits.
  clip->events = {Event(0.0f, PaintMachineAnimation::EnablePaintEvent),
                  Event(time * 0.95f, PaintMachineAnimation::DisablePaintEvent)};
  auto controller = OnePass("PaintMachine", std::move(clip));
  made.emplace(key, controller);
  return controller;
}

}  // namespace Content
