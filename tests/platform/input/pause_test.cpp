// Leaving the window pauses the world: no frame is counted, no game time passes, no component
// updates, no routine resumes; the return resumes it where it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

using namespace Engine;

namespace {

// Its count shows whether the world still updates components, apart from the frame counter and the
// clock.
struct Counter final : Component {
  int updates = 0;
  void Update() override { ++updates; }
};

// One way of leaving the window together with the event that undoes it.
struct PauseCase {
  const char* name;
  std::function<void(Input&)> leave, back;
};

TEST(Pause, LeavingTheWindowStopsGameTimeAndTheReturnResumesIt) {
  const PauseCase cases[] = {
      {"focus", [](Input& i) { i.InjectFocus(false); }, [](Input& i) { i.InjectFocus(true); }},
      {"minimised", [](Input& i) { i.InjectMinimised(true); }, [](Input& i) { i.InjectMinimised(false); }},
      {"background", [](Input& i) { i.InjectWillEnterBackground(); }, [](Input& i) { i.InjectDidEnterForeground(); }},
  };
  for (const PauseCase& c : cases) {
    // Each case gets a new world, so a pause left standing by one cannot affect the next.
    World world;
    Input& input = world.Module<Input>();
    world.Module<UiSystem>().SetScreenSize(540, 960);
    auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
    for (int i = 0; i < 10; ++i) world.Step(1.0 / 60);
    const double time = world.TimeSinceStart();
    const long frames = world.FrameCount();
    const int updates = counter->updates;
    c.leave(input);
    EXPECT_TRUE(input.AppPaused()) << c.name;
    // Two seconds' worth of steps are offered while paused, and none of them may leave a trace.
    for (int i = 0; i < 120; ++i) world.Step(1.0 / 60);
    EXPECT_DOUBLE_EQ(world.TimeSinceStart(), time) << c.name;
    EXPECT_EQ(world.FrameCount(), frames) << c.name;
    EXPECT_EQ(counter->updates, updates) << c.name;
    c.back(input);
    EXPECT_FALSE(input.AppPaused()) << c.name;
    world.Step(1.0 / 60);
    // Exactly one frame follows the return: the steps refused during the pause are not made up
    // afterwards.
    EXPECT_EQ(world.FrameCount(), frames + 1) << c.name;
    EXPECT_EQ(counter->updates, updates + 1) << c.name;
  }
}

TEST(Pause, TheBackgroundNoticeComesBeforeThePauseAndAHeldPointerIsReleased) {
  World world;
  Input& input = world.Module<Input>();
  world.Module<UiSystem>().SetScreenSize(540, 960);
  input.InjectPointerDown({100, 800});
  std::vector<std::string> seen;
  // The handler notes the state at the moment of the notice, so "running" proves that it is called
  // before the pause takes hold and can still act in a live world.
  input.OnWillEnterBackground.Add([&] { seen.push_back(world.Paused() ? "paused" : "running"); });
  input.InjectWillEnterBackground();
  EXPECT_EQ(seen, std::vector<std::string>{"running"});
  EXPECT_TRUE(world.Paused());
  EXPECT_FALSE(input.PointerHeld());
}

// Minimising and losing focus are separate reasons to pause, and the world runs again only when
// neither holds. Here focus goes and returns while the window is minimised, so only the restore
// may resume it. With a single shared flag, the returning focus would end the pause too early.
TEST(Pause, FocusBackWhileStillMinimisedStaysPaused) {
  World world;
  Input& input = world.Module<Input>();
  world.Module<UiSystem>().SetScreenSize(540, 960);
  input.InjectMinimised(true);
  input.InjectFocus(false);
  input.InjectFocus(true);
  EXPECT_TRUE(world.Paused());
  input.InjectMinimised(false);
  EXPECT_FALSE(world.Paused());
}

}  // namespace
