// Per-frame cost of the animation controllers and of spline sampling.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/spline/spline_path.h"

using namespace Engine;

namespace {

// Times World::Step over 100 small animated rigs, once with a speed parameter switching them
// between two looping clips and once with a blend of both clips, then times sampling, projecting
// onto and rebuilding one eight-point spline. WorkerController makes the clips, states and
// transitions, and BuildRigs gives that one shared controller to every rig and collects the
// animators. The clips address their targets by path, such as body/head, so the paths and the
// object names in BuildRigs must be changed together. Each benchmark constructs its World before
// it creates objects.
std::shared_ptr<AnimatorController> WorkerController() {
  // A walk loop over 5 properties of a small rig, an idle loop of 3, a speed blend between them.
  auto walk = std::make_shared<AnimationClip>();
  walk->length = 0.8f;
  walk->loop = true;
  // The first value returns at 0.8 s, the clip's length, so the loop closes without a jump. A
  // change of the length needs these key times changed too.
  auto keys = [](glm::vec4 a, glm::vec4 b) {
    return std::vector<Keyframe>{{0.0f, a}, {0.4f, b}, {0.8f, a}};
  };
  walk->curves.push_back({"body", AnimProperty::LocalPosition, keys(PositionKey({0, 1, 0}), PositionKey({0, 1.1f, 0}))});
  walk->curves.push_back({"legL", AnimProperty::LocalRotation,
                          keys(RotationKey(glm::angleAxis(0.5f, glm::vec3(1, 0, 0))), RotationKey(glm::angleAxis(-0.5f, glm::vec3(1, 0, 0))))});
  // Opposite in phase to legL: this leg starts at -0.5 rad and reaches 0.5 at 0.4 s.
  walk->curves.push_back({"legR", AnimProperty::LocalRotation,
                          keys(RotationKey(glm::angleAxis(-0.5f, glm::vec3(1, 0, 0))), RotationKey(glm::angleAxis(0.5f, glm::vec3(1, 0, 0))))});
  walk->curves.push_back({"body/head", AnimProperty::LocalRotation,
                          keys(RotationKey(glm::angleAxis(0.1f, glm::vec3(0, 1, 0))), RotationKey(glm::angleAxis(-0.1f, glm::vec3(0, 1, 0))))});
  walk->curves.push_back({"body/pack", AnimProperty::LocalScale, keys(PositionKey({1, 1, 1}), PositionKey({1, 1.05f, 1}))});
  walk->events.push_back({0.0f, "Step"});
  // The two events fall where the legs are at their extremes, so a full 0.8 s loop holds two of
  // them.
  walk->events.push_back({0.4f, "Step"});
  auto idle = std::make_shared<AnimationClip>();
  idle->length = 2.0f;
  idle->loop = true;
  idle->curves.push_back({"body", AnimProperty::LocalPosition, {{0, PositionKey({0, 1, 0})}, {1, PositionKey({0, 1.02f, 0})}, {2, PositionKey({0, 1, 0})}}});
  // Both keys hold the identity rotation (w comes first in glm::quat), so the head stays still but
  // its curve is there to evaluate.
  idle->curves.push_back({"body/head", AnimProperty::LocalRotation, {{0, RotationKey(glm::quat(1, 0, 0, 0))}, {2, RotationKey(glm::quat(1, 0, 0, 0))}}});
  idle->curves.push_back({"body/pack", AnimProperty::LocalScale, {{0, PositionKey({1, 1, 1})}, {2, PositionKey({1, 1, 1})}}});
  auto c = std::make_shared<AnimatorController>();
  c->parameters.push_back({"SpeedRatio", AnimParamType::Float});
  AnimatorState move{"Move", nullptr};
  move.blendParameter = "SpeedRatio";
  // The motions sit at 0 and 1, so a SpeedRatio of 0.3 lies between idle and walk.
  move.blendMotions = {{0.0f, idle}, {1.0f, walk}};
  c->states.push_back({"Idle", idle});
  c->states.push_back({"Walk", walk});
  // No transition names this state, so the blended benchmark enters it with Play.
  c->states.push_back(move);
  // This pair of transitions splits at 0.1; a ratio of exactly 0.1 meets neither condition.
  c->transitions.push_back({"Idle", "Walk", {{"SpeedRatio", AnimatorCondition::Greater, 0.1f}}, false, 1, 0.15f});
  c->transitions.push_back({"Walk", "Idle", {{"SpeedRatio", AnimatorCondition::Less, 0.1f}}, false, 1, 0.15f});
  return c;
}

// Gives the walk clip's events a receiver on the animator's own object, with next to no work of
// its own.
class StepCounter : public Component, public IAnimationEventReceiver {
 public:
  long steps = 0;
  void OnAnimationEvent(const AnimationEvent&) override { ++steps; }
};

void BuildRigs(int count, const std::shared_ptr<AnimatorController>& c, std::vector<Animator*>& out) {
  for (int i = 0; i < count; ++i) {
    auto* go = GameObject::Create("worker");
    auto* body = GameObject::Create("body", &go->GetTransform());
    GameObject::Create("head", &body->GetTransform());
    GameObject::Create("pack", &body->GetTransform());
    GameObject::Create("legL", &go->GetTransform());
    GameObject::Create("legR", &go->GetTransform());
    go->AddComponent<StepCounter>();
    auto* a = go->AddComponent<Animator>();
    // The whole hierarchy exists by now, so the curve paths have their targets whenever they are
    // looked up.
    a->SetController(c);
    out.push_back(a);
  }
}

// 100 animators playing looping clips (3 to 5 curves each, events on the walk), a share of
// them cross-fading between idle and walk: the cost of one frame of World::Step.
void BM_HundredAnimatorsFrame(benchmark::State& state) {
  World w;
  auto c = WorkerController();
  std::vector<Animator*> animators;
  BuildRigs(100, c, animators);
  // Odd rigs get 0.5, above the walk threshold, and even rigs 0, below it: 50 of each.
  for (std::size_t i = 0; i < animators.size(); ++i) animators[i]->SetFloat("SpeedRatio", i % 2 ? 0.5f : 0.0f);
  long frame = 0;
  for (auto _ : state) {
    // The offset moves on by one each time: frame 30 flips rigs 1, 11 up to 91, frame 60 flips 2,
    // 12 up to 92, and frame 300 is back at 0. The values 0 and 0.5 lie on either side of the 0.1
    // threshold, so each flip asks for the other clip.
    if (++frame % 30 == 0)  // a few change their mind every half second
      for (std::size_t i = static_cast<std::size_t>(frame / 30 % 10); i < animators.size(); i += 10)
        animators[i]->SetFloat("SpeedRatio", animators[i]->GetFloat("SpeedRatio") > 0.1f ? 0.0f : 0.5f);
    w.Step(1.0f / 60.0f);
  }
  state.counters["animators"] = 100;
}
BENCHMARK(BM_HundredAnimatorsFrame)->Unit(benchmark::kMicrosecond);

// The same rigs all in the blended state (two clips evaluated per animator).
void BM_HundredBlendedAnimatorsFrame(benchmark::State& state) {
  World w;
  auto c = WorkerController();
  std::vector<Animator*> animators;
  BuildRigs(100, c, animators);
  for (std::size_t i = 0; i < animators.size(); ++i) {
    animators[i]->Play("Move");
    // Spreads the ratios over 0.0, 0.1 up to 0.9, ten rigs on each. They stay fixed during the
    // timed loop.
    animators[i]->SetFloat("SpeedRatio", static_cast<float>(i % 10) / 10.0f);
  }
  for (auto _ : state) w.Step(1.0f / 60.0f);
}
BENCHMARK(BM_HundredBlendedAnimatorsFrame)->Unit(benchmark::kMicrosecond);

// The path belongs to an object created here, so use the pointer only while the caller's World is
// alive.
SplinePath* ExitPath() {
  auto* go = GameObject::Create("drivePath");
  auto* path = go->AddComponent<SplinePath>();
  path->SetPoints({{0, 0, 0}, {2, 0, 4}, {6, 0, 6}, {10, 0, 6}, {14, 0, 9}, {15, 0, 14}, {12, 0, 18}, {8, 0, 22}});
  return path;
}

void BM_SplineEvaluatePosition(benchmark::State& state) {
  World w;
  SplinePath* path = ExitPath();
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path->EvaluatePosition(t));
    t += 0.0137f;
    // About 73 steps cross the path. Subtracting 1 keeps the remainder, so the next pass starts
    // near 0.0001 and not at 0.
    if (t > 1) t -= 1;
  }
}
BENCHMARK(BM_SplineEvaluatePosition);

void BM_SplineEvaluatePositionAndRotation(benchmark::State& state) {
  World w;
  SplinePath* path = ExitPath();
  float t = 0;
  glm::vec3 p;
  glm::quat q;
  for (auto _ : state) {
    path->Evaluate(t, p, q);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(q);
    t += 0.0137f;
    if (t > 1) t -= 1;
  }
}
BENCHMARK(BM_SplineEvaluatePositionAndRotation);

void BM_SplineProject(benchmark::State& state) {
  World w;
  SplinePath* path = ExitPath();
  int i = 0;
  for (auto _ : state) {
    // 17 and 23 share no factor, so the query runs through 391 different points before it repeats,
    // over x 0 to 16 and z 0 to 22, half a unit above the path's plane.
    glm::vec3 q{static_cast<float>(i % 17), 0.5f, static_cast<float>(i % 23)};
    benchmark::DoNotOptimize(path->Project(q));
    ++i;
  }
}
BENCHMARK(BM_SplineProject);

// Re-aiming a product path before each trip (three points moved, then rebuilt).
void BM_SplineEditAndRebuild(benchmark::State& state) {
  World w;
  SplinePath* path = ExitPath();
  int i = 0;
  for (auto _ : state) {
    // The shift cycles through 0 to 4 and is added to the original coordinates, so the path's end
    // does not drift however long the loop runs.
    float x = static_cast<float>(i++ % 5);
    path->SetPoint(5, {15 + x, 0, 14});
    path->SetPoint(6, {12 + x, 0, 18});
    path->SetPoint(7, {8 + x, 0, 22});
    path->Rebuild();
    benchmark::DoNotOptimize(path->Length());
  }
}
BENCHMARK(BM_SplineEditAndRebuild);

}  // namespace
