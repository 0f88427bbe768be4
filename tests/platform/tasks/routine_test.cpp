/*
 * Checks how coroutine tasks start, wait, end and get cancelled, both when a component owns them
 * and when they run on their own. Each test builds a World first, starts routines whose steps
 * leave traces in logs, counters or flags, then calls World::Step by hand and compares the traces
 * with exact frame numbers. A first step normally runs inside the starting call, at the frame
 * already reached, and later steps run inside World::Step. The expected values therefore depend on
 * how many steps came before the start as well as on the length of a wait.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tasks/task.h"

using namespace Engine;

namespace {
// One frame at 60 per second. The expected frame numbers follow from it: a wait of 0.5 s started
// at frame 0 ends at frame 30, and one of 100 ms at frame 6.
constexpr float kDt = 1.0f / 60;

struct Runner : Component {
  std::vector<long> ticks;
  bool destructed = false;
  // EveryFrame never returns, so this destructor can run only when the suspended coroutine itself
  // is destroyed. The flag belongs to the component, which must therefore outlive the coroutine's
  // locals.
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  Task EveryFrame() {
    Guard g{&destructed};
    while (true) {
      ticks.push_back(Time::FrameCount());
      co_await NextFrame();
    }
  }
  // The tag is taken by value so that it lives in the coroutine's own frame: a reference to the
  // caller's temporary string would dangle after the first suspension. The log is only pointed to
  // and must outlive the routine.
  Task AfterSeconds(float s, std::vector<std::string>* log, std::string tag) {
    co_await WaitSeconds(s);
    log->push_back(tag + "@" + std::to_string(Time::FrameCount()));
  }
};

Task Child(int* steps) {
  ++*steps;
  co_await WaitMilliseconds(100);
  ++*steps;
}
// Awaiting a task yields true when it ran to its end and false when it was cancelled. A parent
// cancelled along with its child never gets past the await, so both flags keep their old values.
Task Parent(int* steps, bool* childOk, bool* finished) {
  *childOk = co_await Child(steps);
  *finished = true;
}
}  // namespace

TEST(Routines, FirstStepRunsInsideStartAndResumesEachFrame) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  world.Step(kDt);  // frame 1
  r->StartRoutine(r->EveryFrame());
  // The start came after one step, so the first tick is recorded at frame 1 before any further
  // step.
  EXPECT_EQ(r->ticks, (std::vector<long>{1}));
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_EQ(r->ticks, (std::vector<long>{1, 2, 3}));
}

TEST(Routines, StopWhenComponentDisabledOrDestroyedRunningDestructors) {
  World world;
  auto* go = GameObject::Create("r");
  auto* r = go->AddComponent<Runner>();
  r->StartRoutine(r->EveryFrame());
  world.Step(kDt);
  r->SetEnabled(false);
  // Checked without a step in between: disabling destroys the suspended coroutine, and its locals,
  // inside SetEnabled.
  EXPECT_TRUE(r->destructed);
  world.Step(kDt);
  // One tick came from StartRoutine at frame 0 and one from the step to frame 1; the step after
  // disabling adds none.
  EXPECT_EQ(r->ticks.size(), 2u);

  auto* r2 = GameObject::Create("r2")->AddComponent<Runner>();
  bool* flag = &r2->destructed;
  r2->StartRoutine(r2->EveryFrame());
  EXPECT_EQ(world.Tasks().RunningCount(), 1u);
  GameObject::Destroy(r2->GetGameObject());
  world.Step(kDt);
  (void)flag;
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

TEST(Routines, StartOnInactiveComponentRunsNothing) {
  World world;
  auto* go = GameObject::Create("r");
  auto* r = go->AddComponent<Runner>();
  go->SetActive(false);
  RoutineHandle h = r->StartRoutine(r->EveryFrame());
  // A component already awake on an inactive object gets an empty handle and the routine is
  // dropped, unlike one started in Awake, which is held until the component is enabled.
  EXPECT_FALSE(h);
  EXPECT_TRUE(r->ticks.empty());
}

TEST(Routines, StopRoutineAndStopAll) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  std::vector<std::string> log;
  RoutineHandle a = r->StartRoutine(r->AfterSeconds(0.5f, &log, "a"));
  r->StartRoutine(r->AfterSeconds(0.5f, &log, "b"));
  EXPECT_TRUE(r->IsRoutineRunning(a));
  r->StopRoutine(a);
  EXPECT_FALSE(r->IsRoutineRunning(a));
  // Forty frames go well past frame 30, where the stopped routine would also have logged.
  for (int i = 0; i < 40; ++i) world.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"b@30"}));
  r->StartRoutine(r->AfterSeconds(0.1f, &log, "c"));
  r->StopAllRoutines();
  for (int i = 0; i < 20; ++i) world.Step(kDt);
  EXPECT_EQ(log.size(), 1u);
}

TEST(Routines, WaitsResumeOnFirstFrameReachingTheirEndInWaitOrder) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  std::vector<std::string> log;
  // Both end at t = 0.25 s; frame 15 is at 0.25 exactly.
  r->StartRoutine(r->AfterSeconds(0.25f, &log, "first"));
  r->StartRoutine(r->AfterSeconds(0.25f, &log, "second"));
  r->StartRoutine(r->AfterSeconds(0.26f, &log, "later"));
  for (int i = 0; i < 20; ++i) world.Step(kDt);
  // Equal ends resume in the order the waits began. 0.26 s lies between frame 15 (0.25) and frame
  // 16 (about 0.267), so that wait ends at 16.
  EXPECT_EQ(log, (std::vector<std::string>{"first@15", "second@15", "later@16"}));
}

TEST(Routines, WaitUntilChecksOncePerFrame) {
  World world;
  bool flag = false;
  int resumed = -1;
  // The pointers are parameters, which are copied into the coroutine's frame; captures would stay
  // in the lambda object, and that would have to outlive the task.
  auto task = [](bool* f, int* at) -> Task {
    co_await WaitUntil([f] { return *f; });
    *at = static_cast<int>(Time::FrameCount());
  };
  RunTask(task(&flag, &resumed));
  world.Step(kDt);
  world.Step(kDt);
  EXPECT_EQ(resumed, -1);
  flag = true;
  world.Step(kDt);
  // The flag was set between frames 2 and 3, and setting it resumes nothing by itself: the
  // condition is next looked at in frame 3.
  EXPECT_EQ(resumed, 3);
}

TEST(Tasks, AwaitingAChildResumesTheParentWhenTheChildEnds) {
  World world;
  int steps = 0;
  bool ok = false, finished = false;
  RunTask(Parent(&steps, &ok, &finished));
  EXPECT_EQ(steps, 1);
  // Six frames make up the child's 100 ms. The parent goes on in the same frame in which the child
  // ends, so no seventh step is needed.
  for (int i = 0; i < 6; ++i) world.Step(kDt);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(finished);
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

TEST(Tasks, CancellingEndsTheTaskAtTheNextFrameWithoutFurtherSteps) {
  World world;
  CancellationSource source;
  int steps = 0;
  bool ok = true, finished = false;
  RoutineHandle h = RunTask(Parent(&steps, &ok, &finished), source.Token());
  world.Step(kDt);
  source.Cancel();
  // Cancel only marks the source; the task still counts as running until the next step ends it.
  EXPECT_TRUE(IsTaskRunning(h));
  world.Step(kDt);
  EXPECT_FALSE(IsTaskRunning(h));
  // Long enough for the child's 100 ms to have passed, so a wait that had survived would show as a
  // second step.
  for (int i = 0; i < 10; ++i) world.Step(kDt);
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(finished);  // the awaiting parent watched the same source: it ended too
}

TEST(Tasks, AwaiterWithItsOwnTokenSeesItsChildCancelled) {
  World world;
  CancellationSource childSource;
  bool ok = true, finished = false;
  // Only the wait watches the token. Its 10 s would take 600 frames, so an end after two steps can
  // come only from the cancellation.
  auto child = [](CancellationToken t) -> Task { co_await WaitSeconds(10, t); };
  // This lambda captures by reference, and its coroutine reads the captures through the lambda
  // object, so that object has to stay alive while the task is suspended.
  auto parent = [&](CancellationToken t) -> Task {
    ok = co_await child(t);
    finished = true;
  };
  RunTask(parent(childSource.Token()));
  world.Step(kDt);
  childSource.Cancel();
  world.Step(kDt);
  // The parent itself runs without a token: it goes on and sees the child cancelled.
  EXPECT_TRUE(finished);
  EXPECT_FALSE(ok);
}

TEST(Tasks, TaskCancelledBeforeItStartsNeverRuns) {
  World world;
  CancellationSource s;
  s.Cancel();
  int steps = 0;
  RunTask(Child(&steps), s.Token());
  // Even the first step, which would otherwise run inside RunTask, is skipped.
  EXPECT_EQ(steps, 0);
}

TEST(Tasks, RoutineStoppingItselfWhileRunningIsSafe) {
  World world;
  struct SelfStop : Component {
    int after = 0;
    Task Run() {
      co_await NextFrame();
      GetGameObject()->SetActive(false);  // stops this very routine
      ++after;                            // the current step still completes
      co_await NextFrame();
      ++after;
    }
  };
  auto* s = GameObject::Create("s")->AddComponent<SelfStop>();
  s->StartRoutine(s->Run());
  for (int i = 0; i < 5; ++i) world.Step(kDt);
  // The increment after SetActive ran, but the one behind the next await did not.
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

TEST(Routines, FirstStepThatDisablesItsOwnComponentStopsTheRoutine) {
  // Two ways a first step can switch its own component off; either must stop the routine.
  for (bool deactivateObject : {false, true}) {
    World world;
    struct Quitter : Component {
      bool deactivateObject = false;
      int steps = 0;
      Task Run() {
        ++steps;
        if (deactivateObject) GetGameObject()->SetActive(false);
        else SetEnabled(false);
        co_await NextFrame();
        ++steps;
      }
    };
    auto* q = GameObject::Create("q")->AddComponent<Quitter>();
    q->deactivateObject = deactivateObject;
    RoutineHandle h = q->StartRoutine(q->Run());
    // The first step switched the component off while StartRoutine was still on the stack, so the
    // routine is already over by the time its handle can be asked about.
    EXPECT_FALSE(q->IsRoutineRunning(h)) << deactivateObject;
    for (int i = 0; i < 3; ++i) world.Step(kDt);
    EXPECT_EQ(q->steps, 1) << deactivateObject;
    EXPECT_EQ(world.Tasks().RunningCount(), 0u) << deactivateObject;
  }
}

namespace {
// Starts its routine before the component has been enabled and logs the order of events. With
// disableInAwake the component is off when Awake returns, so OnEnable is not called and the
// routine stays held.
struct StartsInAwake : Component {
  explicit StartsInAwake(std::vector<std::string>* l, bool disableInAwake = false)
      : log(l), disableInAwake(disableInAwake) {}
  std::vector<std::string>* log;
  bool disableInAwake;
  RoutineHandle handle;
  void Awake() override {
    handle = StartRoutine(Run());
    log->push_back("Awake");
    if (disableInAwake) SetEnabled(false);
  }
  void OnEnable() override { log->push_back("OnEnable"); }
  Task Run() {
    log->push_back("step " + std::to_string(Time::FrameCount()));
    co_await NextFrame();
    log->push_back("step " + std::to_string(Time::FrameCount()));
  }
};
}  // namespace

TEST(Routines, RoutineStartedInAwakeBeginsRightAfterOnEnable) {
  // Creating the object directly and through a prefab must give the same order, each in a fresh
  // world so that frames count from 0.
  for (bool throughPrefab : {false, true}) {
    World world;
    std::vector<std::string> log;
    StartsInAwake* s = nullptr;
    if (throughPrefab) {
      Prefab prefab{"p", [&](Transform* parent) {
                      auto* root = GameObject::Create("p", parent);
                      s = root->AddComponent<StartsInAwake>(&log);
                      return root;
                    }};
      Instantiate(prefab);
    } else {
      s = GameObject::Create("a")->AddComponent<StartsInAwake>(&log);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "step 0"})) << throughPrefab;
    EXPECT_TRUE(s->IsRoutineRunning(s->handle)) << throughPrefab;
    world.Step(kDt);
    EXPECT_EQ(log.back(), "step 1") << throughPrefab;
    // The step at frame 1 was the last one, so the handle no longer names a running routine.
    EXPECT_FALSE(s->IsRoutineRunning(s->handle)) << throughPrefab;
  }
}

TEST(Routines, RoutineStartedInAwakeWaitsForTheComponentToBeEnabledOrDiesWithIt) {
  World world;
  std::vector<std::string> log;
  auto* s = GameObject::Create("a")->AddComponent<StartsInAwake>(&log, true);
  world.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake"}));
  EXPECT_TRUE(s->IsRoutineRunning(s->handle));  // held, not dropped
  s->SetEnabled(true);
  // Enabling calls OnEnable and then runs the held first step at once. It logs frame 1, the
  // current frame, not frame 0 in which Awake started it.
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "step 1"}));

  std::vector<std::string> log2;
  auto* never = GameObject::Create("b")->AddComponent<StartsInAwake>(&log2, true);
  EXPECT_TRUE(never->IsRoutineRunning(never->handle));
  GameObject::Destroy(never->GetGameObject());
  world.Step(kDt);
  EXPECT_EQ(log2, (std::vector<std::string>{"Awake"}));
  world.Step(kDt);
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);  // the held frame was released with its component
}

TEST(Tasks, WaitForRoutineResumesOnceTheRoutineHasEnded) {
  World world;
  auto* r = GameObject::Create("r")->AddComponent<Runner>();
  std::vector<std::string> log;
  RoutineHandle slow = r->StartRoutine(r->AfterSeconds(0.25f, &log, "routine"));
  RoutineHandle forever = r->StartRoutine(r->EveryFrame());
  auto waiter = [](RoutineHandle h, std::vector<std::string>* log, std::string tag) -> Task {
    co_await WaitForRoutine(h);
    log->push_back(tag + "@" + std::to_string(Time::FrameCount()));
  };
  RunTask(waiter(slow, &log, "after routine"));
  RunTask(waiter(forever, &log, "after stop"));
  RunTask(waiter(RoutineHandle{}, &log, "nothing to wait for"));
  // An empty handle counts as ended, so this waiter never suspends and logs inside RunTask.
  EXPECT_EQ(log, (std::vector<std::string>{"nothing to wait for@0"}));
  for (int i = 0; i < 20; ++i) world.Step(kDt);
  // The waiter resumes in the same frame as the routine it waited for, after it.
  EXPECT_EQ(log, (std::vector<std::string>{"nothing to wait for@0", "routine@15", "after routine@15"}));
  r->SetEnabled(false);  // stops the endless routine
  world.Step(kDt);
  // The routine was stopped after frame 20; its waiter notices in the next step, so being stopped
  // counts as ended just as finishing does.
  EXPECT_EQ(log.back(), "after stop@21");
}

TEST(Routines, HeldRoutinesBeginInTheOrderStartedAndStopRoutineTouchesOnlyItsOwn) {
  World world;
  struct Several : Component {
    std::vector<std::string>* log = nullptr;
    RoutineHandle second;
    void Awake() override {
      StartRoutine(Step("first"));
      second = StartRoutine(Step("second"));
      StartRoutine(Step("third"));
    }
    Task Step(std::string tag) {
      log->push_back(tag);
      // The long wait keeps the routines suspended, so they can be counted and stopped without
      // stepping the world.
      co_await WaitSeconds(1.0f);
    }
  };
  std::vector<std::string> log;
  GameObject* go = GameObject::Create("several");
  // On an active object the first steps would run inside AddComponent, before log is set, and push
  // through a null pointer. Inactive, they are held until SetActive(true).
  go->SetActive(false);
  auto* s = go->AddComponent<Several>();
  s->log = &log;
  go->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
  auto* other = GameObject::Create("other")->AddComponent<Runner>();
  other->StopRoutine(s->second);  // not its routine: nothing happens
  EXPECT_TRUE(s->IsRoutineRunning(s->second));
  s->StopRoutine(s->second);
  EXPECT_FALSE(s->IsRoutineRunning(s->second));
  // The first and third are left in their waits; only the second was stopped.
  EXPECT_EQ(world.Tasks().RunningCount(), 2u);
  s->StopAllRoutines();
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}
