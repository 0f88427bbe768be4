// The order of a frame, as world.h numbers it: every phase writes its number into one log, and
// a frame of the world must write them in that order. The game leans on it (a routine sees the
// positions Update left, a tween writes after the routines, the animators pose what the tweens
// moved, nothing destroyed in a frame is seen by the next scene's build).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/tasks/task.h"
#include "platform/tween/tween.h"

using namespace Engine;

namespace {
std::vector<std::string> g_log;

void Note(const char* what) {
  // Each phase once: a tween or a module phase may come again in a later frame.
  for (const std::string& s : g_log)
    if (s == what) return;
  g_log.emplace_back(what);
}

class PhaseModule : public WorldModule {
 public:
  void OnFrame(FramePhase phase, float) override {
    switch (phase) {
      case FramePhase::Input: Note("1 input"); break;
      case FramePhase::Physics: Note("1 physics"); break;
      case FramePhase::Simulation: Note("4 simulation"); break;
      case FramePhase::LateSimulation: Note("7 late simulation"); break;
      case FramePhase::Render: Note("9 render"); break;
    }
  }
  void OnSceneLoaded(const std::string&) override { Note("8 scene load"); }
};

/// Destroyed from the update of the first frame; its end is seen at the end of that frame.
class Victim : public Component {
 protected:
  void OnDestroy() override { Note("8 destruction"); }
};

class FrameProbe : public Component {
 public:
  GameObject* victim = nullptr;
  bool loadScene = false;

  Task AfterAFrame() {
    co_await NextFrame();
    Note("5 routine");
  }

 protected:
  void Start() override { Note("2 start"); }
  void Update() override {
    Note("3 update");
    if (victim) World::Current().Destroy(victim);
    victim = nullptr;
    if (loadScene) World::Current().LoadScene("next");
    loadScene = false;
  }
};
}  // namespace

TEST(FrameOrder, AFrameRunsItsPhasesInTheOrderTheWorldNumbersThem) {
  g_log.clear();
  World world;
  world.Module<PhaseModule>();
  world.RegisterScene("next", [] { Note("8 scene build"); });
  GameObject* probeObject = GameObject::Create("probe");
  world.DontDestroyOnLoad(probeObject);  // the scene load must not take the probe with it
  auto* probe = probeObject->AddComponent<FrameProbe>();
  probe->victim = GameObject::Create("victim");
  probe->victim->AddComponent<Victim>();
  probe->loadScene = true;
  probe->StartRoutine(probe->AfterAFrame());  // waits for the routine pass of the first frame
  float value = 0.0f;
  Tweens::To([&] { return value; }, [&](float v) {
    value = v;
    Note("6 tween");
  }, 1.0f, 1.0f);
  ASSERT_TRUE(g_log.empty()) << "a phase ran before the frame: " << g_log.front();

  world.Step(1.0 / 60.0);
  world.Render();

  EXPECT_EQ(g_log, (std::vector<std::string>{"1 input", "1 physics", "2 start", "3 update", "4 simulation",
                                             "5 routine", "6 tween", "7 late simulation", "8 destruction",
                                             "8 scene load", "8 scene build", "9 render"}));
}
