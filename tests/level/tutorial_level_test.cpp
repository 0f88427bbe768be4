// The first line's tutorial in the real game: a fresh save guided by the arrow, through the
// joystick, from the purchase of the bicycle line to the end of the build message; what the
// publisher stand-in writes of it; the tools tutorial's shots on the line's first breakdown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/game_app.h"
#include "content/game_summary.h"
#include "factory/assembly_line_buld_machine.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "level/level_driver.h"
#include "platform/core/game_object.h"
#include "tutorial/tutorial.h"
#include "platform/ui/text.h"
#include "ui/dialogs.h"

namespace {

namespace fs = std::filesystem;
using GameFramework::GameEvents;

bool InputHeld() {
  auto* scene = GameFramework::GameSystems::SceneServices();
  auto* input = scene ? scene->Resolve<GameFramework::InputSystem>() : nullptr;
  return input && input->IsBlocked();
}

/// The tutorial records of the bus, as "start n" and "end n".
struct BusRecords {
  std::vector<std::string> list;
  explicit BusRecords(GameFramework::Events& bus) {
    bus.Subscribe<GameEvents::StartTutorial>(GameFramework::EventHandler{[this](const GameFramework::EventPtr& e) {
      list.push_back("start " + std::to_string(GameFramework::As<GameEvents::StartTutorial>(e)->TutorialNumber));
    }});
    bus.Subscribe<GameEvents::EndTutorial>(GameFramework::EventHandler{[this](const GameFramework::EventPtr& e) {
      list.push_back("end " + std::to_string(GameFramework::As<GameEvents::EndTutorial>(e)->TutorialNumber));
    }});
  }
};

TEST(TutorialLevel, AFreshSaveFollowsTheArrowThroughTheFirstLineToTheEndOfTheBuildMessage) {
  LevelDriver::Game game(3, LevelDriver::Game::FirstTime{});
  ASSERT_TRUE(game.ok) << game.error;
  auto* bus = GameFramework::GameSystems::Services()->Resolve<GameFramework::Events>();
  ASSERT_NE(bus, nullptr);
  BusRecords records(*bus);
  Engine::World& world = *game.world;
  auto* tutorial = world.FindObjectOfType<Tutorials::Tutorial>(true);
  auto* message = world.FindObjectOfType<GameUI::BuildTutorial>(true);
  ASSERT_NE(tutorial, nullptr);
  ASSERT_NE(message, nullptr);
  Engine::GameObject* arrow = tutorial->TargetArrow();
  ASSERT_NE(arrow, nullptr);
  EXPECT_FALSE(arrow->ActiveSelf());
  AssemblyLine* line = game.factory->Line(0);

  game.BuyLine(0);
  const LevelDriver::Feed wheels = LevelDriver::FindFeed(line, "WheelBicycle");
  ASSERT_TRUE(wheels);
  const double end = world.TimeSinceStart() + 15;
  while (!arrow->ActiveInHierarchy() && world.TimeSinceStart() < end) game.Step(0.1);
  ASSERT_TRUE(arrow->ActiveInHierarchy()) << "no arrow after the purchase";
  EXPECT_STREQ(tutorial->RunningName(), "PaintTutorial");
  EXPECT_EQ(records.list, (std::vector<std::string>{"start 0"}));

  // The paint step: the wheels stock gives nothing, even to a worker standing on its pad.
  while (InputHeld()) game.Step(0.1);
  ASSERT_TRUE(game.WalkTo(wheels.pad->GetTransform().Position(), 0.3f, 20));
  game.StandFor(2.0);
  EXPECT_EQ(game.loader->Count(), 0) << "wheels were given during the paint step";
  ASSERT_TRUE(game.WalkTo(wheels.pad->GetTransform().Position() + glm::vec3(0, 0, 4), 0.5f, 10));  // off the pad

  // Where the arrow points, until the build message shows.
  const double limit = world.TimeSinceStart() + 240;
  int places = 0;
  while (!message->GetGameObject()->ActiveInHierarchy() && world.TimeSinceStart() < limit) {
    if (InputHeld() || !arrow->ActiveInHierarchy()) {
      game.Step(0.1);
      continue;
    }
    const glm::vec3 target = arrow->GetTransform().Position();
    // The arrow floats over its place; the pointer stands at the worker's feet, turned to it.
    Engine::GameObject* pointer = tutorial->TargetPointer();
    EXPECT_TRUE(pointer->ActiveInHierarchy());
    ASSERT_TRUE(game.WalkTo(target, 0.15f, 30)) << "place " << places;
    ++places;
    game.Step(0.2);
  }
  ASSERT_TRUE(message->GetGameObject()->ActiveInHierarchy()) << "no build message; records: " << records.list.size();
  EXPECT_GE(places, 5);  // paint stock and station, wheels stock and station, the sell point
  EXPECT_EQ(records.list, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "start 2"}));
  EXPECT_STREQ(tutorial->RunningName(), "BuildMessage");
  EXPECT_NE(message->Message()->GetText().find("bikes to open a new line"), std::string::npos);
  EXPECT_TRUE(Content::SummaryFields()["tutorial"]["main_done"].get<bool>());

  message->Close();  // as its close button does
  game.Step(0.2);
  EXPECT_EQ(records.list.back(), "end 3");
  EXPECT_EQ(tutorial->TutorialNumber(), 4);
  EXPECT_STREQ(tutorial->RunningName(), "none");
  // The next sequence starts at 4.
  tutorial->StartRepairMoveTutor();
  EXPECT_EQ(records.list.back(), "start 4");

  // The publisher stand-in's reports: the build message's two starts and its one completion.
  std::vector<int> started;
  int completed = 0;
  std::ifstream in(fs::path(game.root) / "data" / Content::AnalyticsFileName);
  for (std::string text; std::getline(in, text);) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.value("name", "") == "tutorial_step_started") started.push_back(j.value("step", -1));
    if (j.value("name", "") == "tutorial_step_completed") ++completed;
  }
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 2, 4}));
  EXPECT_EQ(completed, 3);
}

TEST(TutorialLevel, TheFirstBreakdownOfABoughtLineShowsItsMachinesThenTheToolsStock) {
  LevelDriver::Game game(3, LevelDriver::Game::FirstTime{});
  ASSERT_TRUE(game.ok) << game.error;
  Engine::World& world = *game.world;
  game.BuyLine(0);
  game.Step(6.0);  // risen, its stock camera shown
  std::vector<AssemblyLineBuldMachine*> machines;
  game.factory->Line(0)->GetGameObject()->GetComponentsInChildren(machines);
  ASSERT_FALSE(machines.empty());
  machines.back()->MachineBreak();
  auto shown = [&](const char* name) {
    const double end = world.TimeSinceStart() + 6;
    while (world.TimeSinceStart() < end) {
      if (Engine::GameObject* camera = world.Find(name)) return camera->ActiveInHierarchy();
      game.Step(1.0 / 60);
    }
    return false;
  };
  EXPECT_TRUE(shown("bicycle MachineHelpCamera"));
  EXPECT_TRUE(shown("bicycle ToolsHelpCamera"));
  game.Step(3.0);
  EXPECT_EQ(world.Find("bicycle ToolsHelpCamera"), nullptr);  // both over, and shown once
  machines.front()->MachineFix();
  machines.back()->MachineFix();
  machines.front()->MachineBreak();
  game.Step(3.0);
  EXPECT_EQ(world.Find("bicycle MachineHelpCamera"), nullptr);
}

}  // namespace

namespace {

TEST(TutorialLevel, ALineRestoredFromAnEarlierRunShowsNoToolsShotsOnItsBreakdown) {
  char tmpl[] = "/tmp/factory-tools-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  const std::string data = root + "/data";
  {
    LevelDriver::Game first(3, data);
    ASSERT_TRUE(first.ok) << first.error;
    first.BuyLine(0);
    first.Step(2.0);
  }
  {
    LevelDriver::Game again(3, data);
    ASSERT_TRUE(again.ok) << again.error;
    again.Step(3.0);
    AssemblyLine* line = again.factory->Line(0);
    ASSERT_TRUE(line->IsOpened());
    std::vector<AssemblyLineBuldMachine*> machines;
    line->GetGameObject()->GetComponentsInChildren(machines);
    ASSERT_FALSE(machines.empty());
    for (AssemblyLineBuldMachine* m : machines) m->MachineBreak();
    for (int i = 0; i < 6 * 60; ++i) {
      again.Step(1.0 / 60);
      ASSERT_EQ(again.world->Find("bicycle MachineHelpCamera"), nullptr) << "at frame " << i;
      ASSERT_EQ(again.world->Find("bicycle ToolsHelpCamera"), nullptr) << "at frame " << i;
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
