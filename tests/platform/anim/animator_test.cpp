/*
 * Steps a World and checks what an Animator does in it: the events it delivers, the states it
 * passes through, the poses it writes and how it behaves when disabled, reset or destroyed. A test
 * builds an AnimatorController from parameters, states and transitions, puts it on a GameObject,
 * often through MakeRig, and steps a known number of frames. It then reads the state name, the
 * normalized time, the transforms or the calls kept by EventLog. The expected values rest on exact
 * frame counts, so changing a step length or adding a frame shifts them.
 */
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

using namespace Engine;

namespace {

// At 0.1 s a frame, n frames bring a clip played at speed 1 to n / 10 s, which is how the frame
// counts below are worked out.
constexpr float kDt = 0.1f;

void Frames(World& w, int n, float dt = kDt) {
  for (int i = 0; i < n; ++i) w.Step(dt);
}

// Records the events it receives with the frame they arrived in.
class EventLog : public Component, public IAnimationEventReceiver {
 public:
  struct Call {
    std::string name;
    long frame;
    float param;
  };
  std::vector<Call> calls;
  // Runs inside the delivery of an event, which lets a test replay a state or disable the animator
  // while other events are still due.
  std::function<void(const AnimationEvent&)> onEvent;
  void OnAnimationEvent(const AnimationEvent& e) override {
    // The call is stored before the hook runs, so if the hook sets off further events they come
    // later in the log than the one that caused them.
    calls.push_back({e.functionName, Time::FrameCount(), e.floatParameter});
    if (onEvent) onEvent(e);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& c : calls) out.push_back(c.name);
    return out;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& c : calls) n += c.name == name ? 1 : 0;
    return n;
  }
};

// Has no curves, so a state with this clip moves nothing and serves for timing alone. The events
// stay in the order given, which one test uses to pass them unsorted.
std::shared_ptr<AnimationClip> EventClip(float length, bool loop, std::vector<std::pair<float, std::string>> events) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "events";
  clip->length = length;
  clip->loop = loop;
  for (auto& [t, n] : events) clip->events.push_back({t, n});
  return clip;
}

// Two position keys, at 0 and at `length`, so the position is linear in time. An empty path moves
// the animator's own object, and others name a child.
std::shared_ptr<AnimationClip> MoveClip(std::string path, glm::vec3 from, glm::vec3 to, float length, bool loop = false) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "move";
  clip->length = length;
  clip->loop = loop;
  clip->curves.push_back({std::move(path), AnimProperty::LocalPosition, {{0, PositionKey(from)}, {length, PositionKey(to)}}});
  return clip;
}

// An animator starts in the first state of its controller, so this one plays the clip from the
// first frame without any transition.
std::shared_ptr<AnimatorController> OneState(std::shared_ptr<const AnimationClip> clip) {
  auto c = std::make_shared<AnimatorController>();
  c->states.push_back({"Play", std::move(clip)});
  return c;
}

// Plain pointers that the Rig does not own: after GameObject::Destroy(go) and the next frames they
// must not be used.
struct Rig {
  GameObject* go;
  Animator* animator;
  EventLog* log;
};

Rig MakeRig(std::shared_ptr<const AnimatorController> controller) {
  auto* go = GameObject::Create("rig");
  auto* log = go->AddComponent<EventLog>();
  auto* a = go->AddComponent<Animator>();
  a->SetController(std::move(controller));
  return {go, a, log};
}

// The tolerance holds for each component by itself, not for the distance between the points.
void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// --- events ---------------------------------------------------------------------------

TEST(AnimatorEvents, FireOnceEachAtTheirTimes) {
  // Thirty frames are 3 s, three times the clip's length, so an event that fired again after the
  // end would show up in the names.
  World w;
  auto rig = MakeRig(OneState(EventClip(1.0f, false, {{0.0f, "Begin"}, {0.25f, "Get"}, {0.5f, "Put"}, {1.0f, "End"}})));
  Frames(w, 30);
  ASSERT_EQ(rig.log->Names(), (std::vector<std::string>{"Begin", "Get", "Put", "End"}));
  // Frame k has advanced the clip to k * 0.1 s; an event fires in the first frame that reaches it.
  EXPECT_EQ(rig.log->calls[0].frame, 1);
  // The clip is at 0.2 s after two frames and at 0.3 s after three, so the event at 0.25 s belongs
  // to frame 3.
  EXPECT_EQ(rig.log->calls[1].frame, 3);
  EXPECT_EQ(rig.log->calls[2].frame, 5);
  EXPECT_EQ(rig.log->calls[3].frame, 10);
}

TEST(AnimatorEvents, AFrameThatStepsOverSeveralEventsFiresEachInOrder) {
  World w;
  // Listed out of order on purpose: delivery follows the clip's time, not the list.
  auto rig = MakeRig(OneState(EventClip(1.0f, false, {{0.5f, "B"}, {0.2f, "A"}, {0.9f, "C"}})));
  // One step covers 0.2, 0.5 and 0.9 s together, so the order in the log comes from the animator
  // and not from the frames.
  w.Step(0.95f);
  EXPECT_EQ(rig.log->Names(), (std::vector<std::string>{"A", "B", "C"}));
  // The clip does not loop, so five more seconds must add no calls.
  Frames(w, 5, 1.0f);
  EXPECT_EQ(rig.log->calls.size(), 3u);
}

TEST(AnimatorEvents, LoopingClipFiresEveryPassAndWrappedEventsInOrder) {
  World w;
  auto rig = MakeRig(OneState(EventClip(1.0f, true, {{0.0f, "Start"}, {0.3f, "A"}, {0.8f, "B"}})));
  w.Step(0.5f);   // [0, 0.5]: Start at entry, A
  w.Step(0.7f);   // (0.5, 1.2]: B, then the wrap: Start, A... A is at 1.3, not yet
  w.Step(0.15f);  // (1.2, 1.35]: A
  EXPECT_EQ(rig.log->Names(), (std::vector<std::string>{"Start", "A", "B", "Start", "A"}));

  // One frame longer than two passes still delivers each pass once, in order.
  rig.log->calls.clear();
  // The passes in this step hold B at 1.8, Start at 2.0, A at 2.3, B at 2.8, Start at 3.0 and A at
  // 3.3 s.
  w.Step(2.0f);  // (1.35, 3.35]
  EXPECT_EQ(rig.log->Names(), (std::vector<std::string>{"B", "Start", "A", "B", "Start", "A"}));

  // Over a long run at an ordinary frame rate each event fires exactly once per second.
  rig.log->calls.clear();
  // Start falls on 4.0 to 13.0, A on 4.3 to 13.3 and B on 3.8 to 12.8 s, ten times each. The ends
  // of the range keep clear of all events, so rounding in 600 small steps cannot change the
  // counts.
  Frames(w, 600, 1.0f / 60.0f);  // (3.35, 13.35]
  EXPECT_EQ(rig.log->Count("Start"), 10);
  EXPECT_EQ(rig.log->Count("A"), 10);
  EXPECT_EQ(rig.log->Count("B"), 10);
}

TEST(AnimatorEvents, EnteringAStateFiresItsTimeZeroEventsAndReceiversMayChangeState) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"start", AnimParamType::Trigger});
  c->states.push_back({"Idle", nullptr});
  c->states.push_back({"Mount", EventClip(0.5f, false, {{0.0f, "ReadyToGetPart"}, {0.4f, "ReadyToPutItem"}})});
  // The last number is the length of the cross-fade. At 0 the change is a cut, so the new state is
  // current at the end of the same step.
  c->transitions.push_back({"Idle", "Mount", {{"start", AnimatorCondition::If}}, false, 1.0f, 0.0f});
  // Without conditions the exit time alone decides: 1.0 is the end of the clip, 0.5 s after Mount
  // was entered.
  c->transitions.push_back({"Mount", "Idle", {}, true, 1.0f, 0.0f});
  auto rig = MakeRig(c);
  Frames(w, 3);
  EXPECT_TRUE(rig.log->calls.empty());
  rig.animator->SetTrigger("start");
  // The trigger is taken in this step and Mount begins at time 0, so its first event arrives in
  // the same frame while the one at 0.4 s is still to come.
  w.Step(kDt);
  EXPECT_EQ(rig.animator->CurrentStateName(), "Mount");
  EXPECT_EQ(rig.log->Names(), (std::vector<std::string>{"ReadyToGetPart"}));
  // The fourth frame reaches the event at 0.4 s and the fifth the exit at 0.5 s. The trigger is
  // spent by then, so the rest pass in Idle.
  Frames(w, 10);
  EXPECT_EQ(rig.log->Names(), (std::vector<std::string>{"ReadyToGetPart", "ReadyToPutItem"}));
  EXPECT_EQ(rig.animator->CurrentStateName(), "Idle");

  // A receiver that restarts the mount from inside an event gets a clean new pass.
  int restarts = 0;
  rig.log->onEvent = [&](const AnimationEvent& e) {
    // The counter allows one replay. Without it each pass would restart itself at 0.4 s and never
    // reach the exit at 0.5 s.
    if (e.functionName == "ReadyToPutItem" && restarts++ == 0) rig.animator->Play("Mount");
  };
  rig.log->calls.clear();
  rig.animator->SetTrigger("start");
  Frames(w, 20);
  EXPECT_EQ(rig.log->Names(),
            (std::vector<std::string>{"ReadyToGetPart", "ReadyToPutItem", "ReadyToGetPart", "ReadyToPutItem"}));
}

TEST(AnimatorEvents, AReceiverThatDisablesTheAnimatorStopsTheRemainingEvents) {
  World w;
  auto rig = MakeRig(OneState(EventClip(1.0f, false, {{0.1f, "A"}, {0.2f, "B"}, {0.3f, "C"}})));
  rig.log->onEvent = [&](const AnimationEvent& e) {
    if (e.functionName == "A") rig.animator->SetEnabled(false);
  };
  // All three events are due within this one step, so B and C can be missing from the log just
  // because A's receiver disabled the animator.
  w.Step(0.5f);
  EXPECT_EQ(rig.log->Names(), (std::vector<std::string>{"A"}));
}

TEST(AnimatorEvents, EventParametersReachEveryReceiverOnTheObject) {
  World w;
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1;
  // After the time and the name come a string, a float and an int. The float arrives as
  // floatParameter, which the log keeps as `param`.
  clip->events.push_back({0.5f, "EnablePaint", "spray", 2.5f, 3});
  auto rig = MakeRig(OneState(clip));
  // Added after the controller was set, and it must still hear the event.
  auto* second = rig.go->AddComponent<EventLog>();
  // A receiver on a child is not the animator's object and hears nothing.
  auto* child = GameObject::Create("child", &rig.go->GetTransform());
  auto* childLog = child->AddComponent<EventLog>();
  Frames(w, 6);
  ASSERT_EQ(rig.log->calls.size(), 1u);
  EXPECT_EQ(rig.log->calls[0].param, 2.5f);
  EXPECT_EQ(second->calls.size(), 1u);
  EXPECT_TRUE(childLog->calls.empty());
}

// --- transitions ----------------------------------------------------------------------

TEST(AnimatorTransitions, TriggerIsConsumedByTheTransitionThatUsesIt) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"move", AnimParamType::Trigger});
  c->states.push_back({"Idle", nullptr});
  c->states.push_back({"Move", EventClip(0.5f, false, {})});
  c->transitions.push_back({"Idle", "Move", {{"move", AnimatorCondition::If}}, false, 1.0f, 0.0f});
  c->transitions.push_back({"Move", "Idle", {}, true, 1.0f, 0.0f});
  auto rig = MakeRig(c);
  Animator* a = rig.animator;
  w.Step(kDt);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  a->SetTrigger("move");
  // A trigger can be read like a bool: true from SetTrigger until a transition takes it or
  // ResetTrigger clears it.
  EXPECT_TRUE(a->GetBool("move"));
  w.Step(kDt);
  EXPECT_EQ(a->CurrentStateName(), "Move");
  EXPECT_FALSE(a->GetBool("move"));
  // Move ends at the fifth frame. A trigger that was not used up would enter Move again at the
  // sixth and still be there at the tenth, so the check on Idle would fail.
  Frames(w, 10);
  EXPECT_EQ(a->CurrentStateName(), "Idle");  // did not go round again

  // Set where nothing uses it, a trigger waits until a transition takes it.
  a->SetTrigger("move");
  w.Step(kDt);
  EXPECT_EQ(a->CurrentStateName(), "Move");
  // The one transition out of Move has no conditions, so going back to Idle does not use up this
  // trigger.
  a->SetTrigger("move");
  Frames(w, 5);  // Move ends and cuts back to Idle...
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  EXPECT_TRUE(a->GetBool("move"));
  w.Step(kDt);  // ...which takes the waiting trigger
  EXPECT_EQ(a->CurrentStateName(), "Move");
  EXPECT_FALSE(a->GetBool("move"));
  // ResetTrigger withdraws it.
  Frames(w, 10);
  a->SetTrigger("move");
  a->ResetTrigger("move");
  // With the trigger withdrawn three frames change nothing; had it stayed set, the first of them
  // would enter Move.
  Frames(w, 3);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

TEST(AnimatorTransitions, AfterLooksThatFoundNothingAChangedParameterOrStateIsStillSeen) {
  // Frames with nothing to take skip the look while nothing it reads has changed: each kind of
  // parameter, a Play into another state and a trigger from any state must end that at once.
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters = {{"speed", AnimParamType::Float}, {"gear", AnimParamType::Int}, {"loaded", AnimParamType::Bool},
                   {"hop", AnimParamType::Trigger}};
  // States without a clip never move the pose or end by themselves, so a change of state here
  // comes from a parameter, a trigger or Play.
  for (const char* name : {"Idle", "Walk", "Drive", "Carry", "Hop"}) c->states.push_back({name, nullptr});
  // An empty source name makes a transition that can be taken from any state.
  c->transitions = {{"", "Hop", {{"hop", AnimatorCondition::If}}, false, 1.0f, 0.0f},
                    {"Idle", "Walk", {{"speed", AnimatorCondition::Greater, 0.5f}}, false, 1.0f, 0.0f},
                    {"Walk", "Drive", {{"gear", AnimatorCondition::Equals, 2.0f}}, false, 1.0f, 0.0f},
                    {"Drive", "Carry", {{"loaded", AnimatorCondition::If}}, false, 1.0f, 0.0f},
                    {"Carry", "Idle", {{"loaded", AnimatorCondition::IfNot}}, false, 1.0f, 0.0f}};
  auto rig = MakeRig(c);
  Animator* a = rig.animator;
  // The three frames before the change give the animator time to find nothing to do and start
  // skipping the look. The single step after it must then react at once, since a late reaction
  // would fail the second check.
  auto quietThen = [&](const char* state, auto change, const char* next) {
    Frames(w, 3);
    EXPECT_EQ(a->CurrentStateName(), state);
    change();
    w.Step(kDt);
    EXPECT_EQ(a->CurrentStateName(), next) << "from " << state;
  };
  // 0.4 is not above 0.5, and setting the same value twice must make no difference either.
  quietThen("Idle", [&] { a->SetFloat("speed", 0.4f); a->SetFloat("speed", 0.4f); }, "Idle");
  quietThen("Idle", [&] { a->SetFloat("speed", 0.6f); }, "Walk");
  // The value changes but the condition asks for 2, so a fresh look has to end in staying put.
  quietThen("Walk", [&] { a->SetInteger("gear", 1); }, "Walk");
  quietThen("Walk", [&] { a->SetInteger("gear", 2); }, "Drive");
  quietThen("Drive", [&] { a->SetBool("loaded", true); }, "Carry");
  // Idle does not last, because speed is still 0.6, so the next line starts in Walk. Putting gear
  // back to 1 keeps it from running on to Drive.
  quietThen("Carry", [&] { a->SetBool("loaded", false); a->SetInteger("gear", 1); }, "Idle");
  quietThen("Walk", [&] { a->SetTrigger("hop"); }, "Hop");
  // Hop has no transition that reads "loaded", so this stays without effect until Play puts the
  // animator in Drive.
  a->SetBool("loaded", true);
  quietThen("Hop", [&] { a->Play("Drive"); }, "Carry");  // the Drive it was put in goes on at once
  quietThen("Carry", [&] { a->Play("Idle"); }, "Walk");   // speed is still above 0.5
}

TEST(AnimatorTransitions, BoolAndFloatConditionsChooseTheState) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"SpeedRatio", AnimParamType::Float});
  c->parameters.push_back({"Loaded", AnimParamType::Bool});
  // The third value is the float default and the fourth the int default, so GetInteger gives 2
  // before anything was set.
  c->parameters.push_back({"Gear", AnimParamType::Int, 0, 2});
  for (const char* s : {"Idle", "Walk", "Carry", "Low"}) c->states.push_back({s, nullptr});
  // Walk and Carry can both be entered from any state, and "Loaded" keeps them apart: for one
  // speed above 0.1 exactly one of the two conditions holds.
  c->transitions.push_back({"", "Carry", {{"Loaded", AnimatorCondition::If}, {"SpeedRatio", AnimatorCondition::Greater, 0.1f}}});
  c->transitions.push_back({"", "Walk", {{"Loaded", AnimatorCondition::IfNot}, {"SpeedRatio", AnimatorCondition::Greater, 0.1f}}});
  c->transitions.push_back({"", "Low", {{"Gear", AnimatorCondition::Equals, 1}}});
  c->transitions.push_back({"Walk", "Idle", {{"SpeedRatio", AnimatorCondition::Less, 0.1f}}});
  c->transitions.push_back({"Carry", "Idle", {{"SpeedRatio", AnimatorCondition::Less, 0.1f}}});
  auto rig = MakeRig(c);
  Animator* a = rig.animator;
  EXPECT_EQ(a->GetInteger("Gear"), 2);

  struct Step {
    float speed;
    bool loaded;
    const char* expected;
  };
  // Greater and Less are both strict, so at exactly 0.1 neither holds and the fifth step stays in
  // the Idle that the fourth one reached.
  const Step steps[] = {{0.0f, false, "Idle"}, {0.5f, false, "Walk"}, {0.5f, true, "Carry"}, {0.05f, true, "Idle"},
                        {0.1f, true, "Idle"},  {0.3f, true, "Carry"}, {0.3f, false, "Walk"}};
  for (const Step& s : steps) {
    a->SetFloat("SpeedRatio", s.speed);
    a->SetBool("Loaded", s.loaded);
    Frames(w, 3);  // a cross-fade of 0.1 s finishes within the frames
    EXPECT_EQ(a->CurrentStateName(), s.expected) << "speed " << s.speed << " loaded " << s.loaded;
  }
  // At speed 0 the transitions to Walk and Carry cannot hold, so nothing pulls the animator out of
  // Low again.
  a->SetFloat("SpeedRatio", 0.0f);
  a->SetInteger("Gear", 1);
  Frames(w, 3);
  EXPECT_EQ(a->CurrentStateName(), "Low");
}

TEST(AnimatorTransitions, ExitTimeWaitsForTheClipToReachIt) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"go", AnimParamType::Bool});
  c->states.push_back({"Once", EventClip(2.0f, false, {})});
  c->states.push_back({"Loop", EventClip(1.0f, true, {})});
  c->states.push_back({"After", nullptr});
  c->transitions.push_back({"Once", "Loop", {}, true, 0.5f, 0.0f});  // at 1 s into a 2 s clip
  c->transitions.push_back({"Loop", "After", {{"go", AnimatorCondition::If}}, true, 0.5f, 0.0f});
  auto rig = MakeRig(c);
  Animator* a = rig.animator;
  Frames(w, 9);
  EXPECT_EQ(a->CurrentStateName(), "Once");
  // Nine frames are 0.9 s of a 2 s clip, which is 0.45. The tenth reaches 0.5, the exit time, and
  // cuts to Loop.
  EXPECT_NEAR(a->NormalizedTime(), 0.45f, 1e-4);
  w.Step(kDt);
  EXPECT_EQ(a->CurrentStateName(), "Loop");

  // A loop offers its exit when a pass crosses the exit time; a condition that comes true
  // after that crossing waits for the next pass.
  Frames(w, 7);  // 0.7 into the loop: the crossing at 0.5 went by with "go" false
  a->SetBool("go", true);
  Frames(w, 7);  // 1.4
  EXPECT_EQ(a->CurrentStateName(), "Loop");
  Frames(w, 1);  // 1.5
  EXPECT_EQ(a->CurrentStateName(), "After");
}

TEST(AnimatorTransitions, CrossFadeBlendsTheTwoPoses) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"go", AnimParamType::Trigger});
  // Both clips hold one position throughout, so x shows the weight of the fade and nothing else.
  c->states.push_back({"Left", MoveClip("", {0, 0, 0}, {0, 0, 0}, 1.0f, true)});
  c->states.push_back({"Right", MoveClip("", {10, 0, 0}, {10, 0, 0}, 1.0f, true)});
  c->transitions.push_back({"Left", "Right", {{"go", AnimatorCondition::If}}, false, 1.0f, 1.0f});
  auto rig = MakeRig(c);
  Animator* a = rig.animator;
  w.Step(kDt);
  a->SetTrigger("go");
  w.Step(kDt);  // the fade starts at the end of this frame
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->NextStateName(), "Right");
  // Five frames are half of the 1 s fade: 0.5 * 0 + 0.5 * 10 = 5.
  Frames(w, 5);
  EXPECT_NEAR(rig.go->GetTransform().LocalPosition().x, 5.0f, 1e-3);
  // Until the fade is over the state being left counts as current, and the one being entered is
  // found under NextStateName.
  EXPECT_EQ(a->CurrentStateName(), "Left");
  Frames(w, 5);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_EQ(a->CurrentStateName(), "Right");
  EXPECT_NEAR(rig.go->GetTransform().LocalPosition().x, 10.0f, 1e-4);
}

TEST(AnimatorTransitions, AnyStateTransitionDoesNotRestartTheStateItIsIn) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"RideBicycle", AnimParamType::Bool});
  c->parameters.push_back({"Jumping", AnimParamType::Trigger});
  c->states.push_back({"Walk", nullptr});
  c->states.push_back({"Ride", EventClip(1.0f, true, {{0.0f, "Seat"}})});
  // The bool stays true, so this condition holds in every frame. It must not be taken while
  // already in Ride, or the clip would be put back to 0 each frame and "Seat" would fire again.
  c->transitions.push_back({"", "Ride", {{"RideBicycle", AnimatorCondition::If}}, false, 1.0f, 0.0f});
  c->transitions.push_back({"", "Ride", {{"Jumping", AnimatorCondition::If}}, false, 1.0f, 0.0f});
  auto rig = MakeRig(c);
  rig.animator->SetBool("RideBicycle", true);
  // The first frame enters Ride at time 0 and the other four advance it to 0.4.
  Frames(w, 5);
  EXPECT_EQ(rig.animator->CurrentStateName(), "Ride");
  EXPECT_NEAR(rig.animator->NormalizedTime(), 0.4f, 1e-4);  // kept playing, not re-entered
  EXPECT_EQ(rig.log->Count("Seat"), 1);
  rig.animator->SetTrigger("Jumping");  // a trigger may restart it
  w.Step(kDt);
  EXPECT_NEAR(rig.animator->NormalizedTime(), 0.0f, 1e-4);
  EXPECT_EQ(rig.log->Count("Seat"), 2);
}

// --- curves and pose ------------------------------------------------------------------

TEST(AnimatorCurves, AnimateChildrenByPathAndSkipMissingOnes) {
  World w;
  auto* go = GameObject::Create("machine");
  auto* arm = GameObject::Create("arm", &go->GetTransform());
  auto* hand = GameObject::Create("hand", &arm->GetTransform());
  auto* lamp = GameObject::Create("lamp", &go->GetTransform());
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1;
  glm::quat quarter = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
  clip->curves.push_back({"arm", AnimProperty::LocalRotation, {{0, RotationKey(glm::quat(1, 0, 0, 0))}, {1, RotationKey(quarter)}}});
  // Scale keys are built with PositionKey, as both carry a plain vec3. A path names children from
  // the animator's object down, divided by slashes.
  clip->curves.push_back({"arm/hand", AnimProperty::LocalScale, {{0, PositionKey({1, 1, 1})}, {1, PositionKey({3, 3, 3})}}});
  clip->curves.push_back({"lamp", AnimProperty::Active, {{0, ActiveKey(false)}, {0.5f, ActiveKey(true)}}});
  // No object has this path. The curve must be skipped without harm to the others and must not
  // fall back on the root, whose position is checked to be still zero at the end.
  clip->curves.push_back({"no/such/child", AnimProperty::LocalPosition, {{0, PositionKey({9, 9, 9})}}});
  auto* a = go->AddComponent<Animator>();
  a->SetController(OneState(clip));
  Frames(w, 3);
  glm::quat expected = glm::slerp(glm::quat(1, 0, 0, 0), quarter, 0.3f);
  // q and -q are the same rotation, so the absolute value of the dot product is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(arm->GetTransform().LocalRotation(), expected)), 1.0f, 1e-5);
  // At 0.3 s the scale is 1 + 0.3 * 2 = 1.6.
  ExpectNear(hand->GetTransform().LocalScale(), {1.6f, 1.6f, 1.6f});
  EXPECT_FALSE(lamp->ActiveSelf());  // stepped: off until the key at 0.5
  Frames(w, 2);
  EXPECT_TRUE(lamp->ActiveSelf());
  Frames(w, 10);
  EXPECT_NEAR(std::abs(glm::dot(arm->GetTransform().LocalRotation(), quarter)), 1.0f, 1e-5);
  ExpectNear(go->GetTransform().LocalPosition(), {0, 0, 0});
}

TEST(AnimatorCurves, ChildrenMadeAfterTheControllerIsSetAreStillAnimated) {
  World w;
  auto* go = GameObject::Create("rig");
  auto* a = go->AddComponent<Animator>();
  // No child called "late" exists yet, so its path cannot be resolved at this point and has to be
  // found afterwards.
  a->SetController(OneState(MoveClip("late", {0, 0, 0}, {0, 0, 2}, 1.0f)));
  auto* late = GameObject::Create("late", &go->GetTransform());
  Frames(w, 5);
  EXPECT_NEAR(late->GetTransform().LocalPosition().z, 1.0f, 1e-4);
}

TEST(AnimatorCurves, RebindRestoresTheDefaultPoseStateAndParameters) {
  World w;
  auto* go = GameObject::Create("product");
  auto* body = GameObject::Create("body", &go->GetTransform());
  // Must come before SetController, so that this is the pose Rebind goes back to.
  body->GetTransform().SetLocalPosition({0, 1, 0});
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"move", AnimParamType::Trigger});
  c->parameters.push_back({"shift", AnimParamType::Float, 0.25f});
  c->states.push_back({"Rest", nullptr});
  c->states.push_back({"Move", MoveClip("body", {0, 1, 0}, {0, 1, 8}, 1.0f)});
  c->transitions.push_back({"Rest", "Move", {{"move", AnimatorCondition::If}}, false, 1.0f, 0.0f});
  auto* a = go->AddComponent<Animator>();
  a->SetController(c);
  a->SetTrigger("move");
  a->SetFloat("shift", 0.9f);
  // The first frame takes the trigger and enters Move at 0; the next five bring it to 0.5 s, where
  // z is 4.
  Frames(w, 6);
  EXPECT_EQ(a->CurrentStateName(), "Move");
  EXPECT_GT(body->GetTransform().LocalPosition().z, 3.0f);
  // No frame is stepped between this call and the checks, so Rebind itself has to restore the
  // pose, the state and the parameter's default.
  a->Rebind();
  ExpectNear(body->GetTransform().LocalPosition(), {0, 1, 0});
  EXPECT_EQ(a->CurrentStateName(), "Rest");
  EXPECT_FLOAT_EQ(a->GetFloat("shift"), 0.25f);
  Frames(w, 5);
  ExpectNear(body->GetTransform().LocalPosition(), {0, 1, 0});  // Rest holds the pose
}

TEST(AnimatorCurves, BlendedStateFollowsItsParameter) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"shift", AnimParamType::Float});
  AnimatorState park{"Park", nullptr};
  park.blendParameter = "shift";
  // The first number of each motion is the parameter value at which it has full weight; between
  // two of them the weights are shared out.
  park.blendMotions = {{0.0f, MoveClip("", {0, 0, 0}, {0, 0, 10}, 1.0f)}, {1.0f, MoveClip("", {0, 0, 0}, {6, 0, 10}, 1.0f)}};
  c->states.push_back(park);
  auto rig = MakeRig(c);
  rig.animator->SetFloat("shift", 0.5f);
  // After 1.5 s the clips hold their last keys, and half of each gives x = 0.5 * 0 + 0.5 * 6 = 3,
  // with z at 10 in both.
  Frames(w, 15);
  ExpectNear(rig.go->GetTransform().LocalPosition(), {3, 0, 10});
  // The parameter still counts after the motions have ended: one step later the pose is that of
  // the second motion alone.
  rig.animator->SetFloat("shift", 1.0f);
  w.Step(kDt);
  ExpectNear(rig.go->GetTransform().LocalPosition(), {6, 0, 10});
}

TEST(AnimatorCurves, APlainStatePosesItsPartsAsTheSameClipInABlendAtFullWeightToTheBit) {
  // A plain state writes each sample as it takes it; a blend gathers its motions' weighted sums
  // first. At full weight on one motion both must give the same pose, bit for bit, frame after
  // frame: the level's stored hash counts every part's pose.
  World w;
  auto swing = std::make_shared<AnimationClip>();
  swing->length = 0.8f;
  swing->loop = true;
  std::vector<Keyframe> legKeys, bodyKeys, headKeys;
  for (int i = 0; i <= 16; ++i) {
    // The 17 keys lie 0.05 s apart, and the last falls exactly on the clip's length, so sine and
    // loop end together.
    const float phase = static_cast<float>(i) / 16.0f, t = phase * swing->length;
    legKeys.push_back({t, RotationKey(glm::angleAxis(0.7f * std::sin(glm::two_pi<float>() * phase), glm::vec3(1, 0, 0)))});
    bodyKeys.push_back({t, PositionKey({0, 1.0f - 0.035f * std::sin(glm::pi<float>() * phase), 0})});
    // Keyed on the far side of the sphere from the rest pose: a sample is turned round first.
    headKeys.push_back({t, RotationKey(-(glm::angleAxis(0.1f * phase, glm::vec3(0, 1, 0)) * glm::angleAxis(-0.05f, glm::vec3(1, 0, 0))))});
  }
  swing->curves = {{"leg", AnimProperty::LocalRotation, legKeys},
                   {"body", AnimProperty::LocalPosition, bodyKeys},
                   {"body/head", AnimProperty::LocalRotation, headKeys},
                   {"missing", AnimProperty::LocalPosition, bodyKeys},
                   {"body", AnimProperty::LocalScale, {{0, PositionKey({1, 1, 1})}, {0.8f, PositionKey({1, 1.1f, 1})}}}};
  auto plain = std::make_shared<AnimatorController>();
  plain->states.push_back({"Walk", swing});
  auto blended = std::make_shared<AnimatorController>();
  blended->parameters.push_back({"mix", AnimParamType::Float});
  AnimatorState walk{"Walk", nullptr};
  walk.blendParameter = "mix";
  // "mix" is never set and stays 0, so the second motion has no weight. If any of it got in, the
  // body would rise towards y = 2 and the comparison would fail.
  walk.blendMotions = {{0.0f, swing}, {1.0f, MoveClip("body", {0, 2, 0}, {0, 3, 0}, 0.8f, true)}};
  blended->states.push_back(walk);
  // Both rigs get the same children under the same names, so a difference in pose can come just
  // from the kind of state. The "missing" path has no object in either.
  auto build = [](std::shared_ptr<AnimatorController> c) {
    auto* go = GameObject::Create("rig");
    GameObject::Create("leg", &go->GetTransform());
    auto* body = GameObject::Create("body", &go->GetTransform());
    GameObject::Create("head", &body->GetTransform());
    go->AddComponent<Animator>()->SetController(std::move(c));
    return go;
  };
  GameObject* a = build(plain);
  GameObject* b = build(blended);
  // Compares the stored bytes of position, rotation and scale, which a tolerance or a change of
  // sign in a quaternion could not pass.
  auto same = [](const Transform* x, const Transform* y) {
    return std::memcmp(&x->LocalPosition(), &y->LocalPosition(), sizeof(glm::vec3)) == 0 &&
           std::memcmp(&x->LocalRotation(), &y->LocalRotation(), sizeof(glm::quat)) == 0 &&
           std::memcmp(&x->LocalScale(), &y->LocalScale(), sizeof(glm::vec3)) == 0;
  };
  for (int frame = 0; frame < 200; ++frame) {
    // One frame in seven is twice as long, so the samples do not fall at the same places in each
    // pass of the loop.
    w.Step(frame % 7 == 3 ? 1.0f / 30.0f : 1.0f / 60.0f);
    for (const char* part : {"leg", "body", "body/head"})
      ASSERT_TRUE(same(a->GetTransform().Find(part), b->GetTransform().Find(part))) << part << " at frame " << frame;
  }
  // Far from the rest pose by now (the leg swings), and on the same pose after a part is gone.
  EXPECT_GT(std::abs(a->GetTransform().Find("leg")->LocalRotation().x), 1e-3f);
  // The animators have been writing to this part for 200 frames. After it is destroyed they must
  // leave it out and go on posing the others alike.
  GameObject::Destroy(a->GetTransform().Find("leg")->GetGameObject());
  GameObject::Destroy(b->GetTransform().Find("leg")->GetGameObject());
  for (int frame = 0; frame < 30; ++frame) {
    w.Step(1.0f / 60.0f);
    ASSERT_TRUE(same(a->GetTransform().Find("body/head"), b->GetTransform().Find("body/head"))) << frame;
  }
}

TEST(AnimatorCurves, StateSpeedAndItsParameterScaleTime) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"SpeedRatio", AnimParamType::Float, 1.0f});
  // The last two values are the state's own speed and the name of a parameter that multiplies it.
  c->states.push_back({"Walk", MoveClip("", {0, 0, 0}, {0, 0, 4}, 4.0f, true), 2.0f, "SpeedRatio"});
  auto rig = MakeRig(c);
  rig.animator->SetFloat("SpeedRatio", 0.5f);
  Frames(w, 10);  // 1 s at speed 2 x 0.5
  // 1 s * 2 * 0.5 is 1 s of a 4 s clip, so 0.25.
  EXPECT_NEAR(rig.animator->NormalizedTime(), 0.25f, 1e-4);
  // The animator's speed multiplies the other two, so the next second counts as 2 s and adds 0.5.
  rig.animator->SetSpeed(2.0f);
  Frames(w, 10);
  EXPECT_NEAR(rig.animator->NormalizedTime(), 0.75f, 1e-4);
  rig.animator->SetSpeed(-3.0f);  // no reverse play: stands still
  Frames(w, 10);
  EXPECT_NEAR(rig.animator->NormalizedTime(), 0.75f, 1e-4);
}

// --- enable, disable, lifetime --------------------------------------------------------

TEST(AnimatorLifecycle, DisabledAnimatorIsFrozen) {
  World w;
  auto clip = MoveClip("", {0, 0, 0}, {0, 0, 10}, 1.0f);
  clip->events.push_back({0.5f, "Half"});
  auto rig = MakeRig(OneState(clip));
  Frames(w, 3);
  rig.animator->SetEnabled(false);
  // Held as a copy, so that it keeps the pose at 0.3 s to compare with after ten more frames.
  glm::vec3 frozen = rig.go->GetTransform().LocalPosition();
  Frames(w, 10);
  ExpectNear(rig.go->GetTransform().LocalPosition(), frozen);
  EXPECT_NEAR(rig.animator->NormalizedTime(), 0.3f, 1e-4);
  EXPECT_TRUE(rig.log->calls.empty());
  rig.animator->Advance(1.0f);  // a manual step is refused too
  EXPECT_TRUE(rig.log->calls.empty());
  rig.animator->SetEnabled(true);
  // Time goes on from 0.3 s, not from where it would be without the pause, so two frames reach the
  // event at 0.5 s, where z is 5.
  Frames(w, 2);
  EXPECT_EQ(rig.log->Count("Half"), 1);
  EXPECT_NEAR(rig.go->GetTransform().LocalPosition().z, 5.0f, 1e-3);
}

TEST(AnimatorLifecycle, ADeactivatedObjectComesBackAtRest) {
  World w;
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"RideBicycle", AnimParamType::Bool});
  c->states.push_back({"Walk", nullptr});
  c->states.push_back({"Ride", MoveClip("", {0, 0.5f, 0}, {0, 0.5f, 0}, 1.0f, true)});
  c->transitions.push_back({"", "Ride", {{"RideBicycle", AnimatorCondition::If}}, false, 1.0f, 0.0f});
  auto rig = MakeRig(c);
  rig.animator->SetBool("RideBicycle", true);
  Frames(w, 2);
  EXPECT_EQ(rig.animator->CurrentStateName(), "Ride");
  EXPECT_NEAR(rig.go->GetTransform().LocalPosition().y, 0.5f, 1e-5);
  // Switching off and on again is enough to clear the bool, go back to the first state and restore
  // the rest pose. No frame is stepped before the checks, so whoever takes the object from a pool
  // must set its parameters anew.
  rig.go->SetActive(false);  // back to the pool
  rig.go->SetActive(true);
  EXPECT_FALSE(rig.animator->GetBool("RideBicycle"));
  EXPECT_EQ(rig.animator->CurrentStateName(), "Walk");
  EXPECT_NEAR(rig.go->GetTransform().LocalPosition().y, 0.0f, 1e-5);
}

TEST(AnimatorLifecycle, WithoutControllerOrWithUnknownNamesNothingHappens) {
  World w;
  auto* go = GameObject::Create("bare");
  go->GetTransform().SetLocalPosition({1, 2, 3});
  auto* a = go->AddComponent<Animator>();
  // With no controller there are no parameters or states to look up, so setters and Play do
  // nothing and the transform keeps its place.
  a->SetFloat("SpeedRatio", 1.0f);
  a->SetTrigger("start");
  a->Play("Anything");
  Frames(w, 5);
  EXPECT_EQ(a->Controller(), nullptr);
  EXPECT_EQ(a->CurrentStateName(), "");
  EXPECT_FALSE(a->HasParameter("SpeedRatio"));
  ExpectNear(go->GetTransform().LocalPosition(), {1, 2, 3});

  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"SpeedRatio", AnimParamType::Float});
  c->parameters.push_back({"Loaded", AnimParamType::Bool});
  c->states.push_back({"Idle", nullptr});
  a->SetController(c);
  a->SetFloat("Missing", 3.0f);
  // Setters check the type in both directions: SetBool leaves a float alone and SetFloat a bool.
  // Getters answer 0 for a name that does not exist.
  a->SetBool("SpeedRatio", true);  // wrong type: ignored
  a->SetFloat("Loaded", 1.0f);
  a->Play("NoSuchState");
  EXPECT_EQ(a->GetFloat("Missing"), 0.0f);
  EXPECT_EQ(a->GetFloat("SpeedRatio"), 0.0f);
  EXPECT_FALSE(a->GetBool("Loaded"));
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // A parameter can be reached by the hash of its name as well, and the value is then seen under
  // the name. The hash tells upper from lower case.
  a->SetFloat(Animator::StringToHash("SpeedRatio"), 0.5f);
  EXPECT_EQ(a->GetFloat("SpeedRatio"), 0.5f);
  EXPECT_TRUE(a->HasParameter("Loaded"));
  EXPECT_NE(Animator::StringToHash("Loaded"), Animator::StringToHash("loaded"));
  // Taking the controller away from a live animator is allowed, and later frames must cope with
  // having none.
  a->SetController(nullptr);
  Frames(w, 2);
}

TEST(AnimatorLifecycle, AnimationWorldAdvancesOnlyEnabledAnimatorsAndForgetsDestroyedOnes) {
  World w;
  // One clip serves all four rigs, while each animator keeps a time of its own.
  auto clip = MoveClip("", {0, 0, 0}, {0, 0, 1}, 1.0f, true);
  std::vector<Rig> rigs;
  for (int i = 0; i < 4; ++i) rigs.push_back(MakeRig(OneState(clip)));
  auto& module = w.Module<AnimationWorld>();
  EXPECT_EQ(module.AnimatorCount(), 4);
  rigs[1].animator->SetEnabled(false);
  // Destroyed before the first step, so rigs[2] must not be touched again below.
  GameObject::Destroy(rigs[2].go);
  Frames(w, 2);
  // Four less the disabled one and the destroyed one: the count covers the animators that are
  // being advanced, not all that exist.
  EXPECT_EQ(module.AnimatorCount(), 2);
  EXPECT_NEAR(rigs[0].animator->NormalizedTime(), 0.2f, 1e-4);
  EXPECT_NEAR(rigs[1].animator->NormalizedTime(), 0.0f, 1e-4);
  EXPECT_NEAR(rigs[3].animator->NormalizedTime(), 0.2f, 1e-4);
}
