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
#include "content/game_presets.h"
#include "content/game_summary.h"
#include "factory/assembly_line_buld_machine.h"
#include "framework/events.h"
#include "framework/game_events.h"
#include "framework/game_systems.h"
#include "framework/input_system.h"
#include "level/level_driver.h"
#include "persistence/game_data_base.h"
#include "platform/core/game_object.h"
#include "platform/store/pref_store.h"
#include "stages/ground_button_buy_controller.h"
#include "stages/new_production_popup_view.h"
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

/// Walks wherever the arrow points, as the tutorial asks, until the build message shows or
/// `seconds` pass. Returns the places walked to.
int FollowTheArrowToTheBuildMessage(LevelDriver::Game& game, Tutorials::Tutorial& tutorial, GameUI::BuildTutorial& message,
                                    double seconds) {
  Engine::World& world = *game.world;
  Engine::GameObject* arrow = tutorial.TargetArrow();
  const double limit = world.TimeSinceStart() + seconds;
  int places = 0;
  while (!message.GetGameObject()->ActiveInHierarchy() && world.TimeSinceStart() < limit) {
    if (InputHeld() || !arrow->ActiveInHierarchy()) {
      game.Step(0.1);
      continue;
    }
    const glm::vec3 target = arrow->GetTransform().Position();
    // The arrow floats over its place; the pointer stands at the worker's feet, turned to it.
    EXPECT_TRUE(tutorial.TargetPointer()->ActiveInHierarchy());
    EXPECT_TRUE(game.WalkTo(target, 0.15f, 30)) << "place " << places;
    ++places;
    game.Step(0.2);
  }
  return places;
}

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
  const int places = FollowTheArrowToTheBuildMessage(game, *tutorial, *message, 240);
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

namespace {

/// A data folder of its own for a test of restarts, removed with it.
struct DataFolder {
  DataFolder() {
    char tmpl[] = "/tmp/factory-tutorial-XXXXXX";
    if (mkdtemp(tmpl)) root = tmpl;
    data = root + "/data";
  }
  ~DataFolder() {
    if (!root.empty()) fs::remove_all(root);
  }
  std::string root, data;
};

NewProductionPopupView* Popup(Engine::World& world) {
  auto* ui = world.FindObjectOfType<GameUI::GameUI>(true);
  return ui ? ui->ProductionPopup() : nullptr;
}

/// A first-time player walks onto the bicycle line's buy button with the joystick and stands
/// there until the line is bought; its popup then shows and holds the joystick.
void BuyTheFirstLineOnFoot(LevelDriver::Game& game) {
  GroundButtonBuyController* button = GroundButtonBuyController::Of(game.factory->Lines()[0].BuyButton());
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(game.WalkTo(button->GetGameObject()->GetTransform().Position(), 0.3f, 20));
  AssemblyLine* line = game.factory->Line(0);
  const double end = game.world->TimeSinceStart() + 20;
  while (!line->IsActive() && game.world->TimeSinceStart() < end) game.Step(0.1);
  ASSERT_TRUE(line->IsActive()) << "the bicycle line was not bought";
  game.Step(3.0);  // it rises; its popup stays until closed
  NewProductionPopupView* popup = Popup(*game.world);
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->IsShown());
  ASSERT_NE(popup->_productionName, nullptr);
  EXPECT_EQ(popup->_productionName->GetText(), "Bicycle");
}

}  // namespace

namespace {

TEST(TutorialLevel, APlayerWhoQuitAtTheFirstLinesPopupIsGuidedThroughItAtTheNextStart) {
  DataFolder folder;
  ASSERT_FALSE(folder.root.empty());
  {
    LevelDriver::Game first(3, folder.data, LevelDriver::Game::FirstTime{});
    ASSERT_TRUE(first.ok) << first.error;
    BuyTheFirstLineOnFoot(first);
    auto* tutorial = first.world->FindObjectOfType<Tutorials::Tutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->TargetArrow()->ActiveSelf()) << "the guide began under the popup";
    EXPECT_FALSE(Content::SummaryFields()["tutorial"]["main_done"].get<bool>());
  }  // quit, the popup still open

  {
    LevelDriver::Game again(3, folder.data, LevelDriver::Game::FirstTime{});
    ASSERT_TRUE(again.ok) << again.error;
    auto* bus = GameFramework::GameSystems::Services()->Resolve<GameFramework::Events>();
    ASSERT_NE(bus, nullptr);
    BusRecords records(*bus);
    Engine::World& world = *again.world;
    auto* tutorial = world.FindObjectOfType<Tutorials::Tutorial>(true);
    auto* message = world.FindObjectOfType<GameUI::BuildTutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(again.factory->Line(0)->IsActive());
    EXPECT_FALSE(Popup(world)->IsShown()) << "the popup of a purchase shows once";
    Engine::GameObject* arrow = tutorial->TargetArrow();
    const double end = world.TimeSinceStart() + 10;
    while (!arrow->ActiveInHierarchy() && world.TimeSinceStart() < end) again.Step(0.1);
    ASSERT_TRUE(arrow->ActiveInHierarchy()) << "no arrow at the next start";
    EXPECT_STREQ(tutorial->RunningName(), "PaintTutorial");
    EXPECT_EQ(records.list, (std::vector<std::string>{"start 0"}));
    // The whole guide, the pay step on the line's first product included, as on the first day.
    const int places = FollowTheArrowToTheBuildMessage(again, *tutorial, *message, 240);
    ASSERT_TRUE(message->GetGameObject()->ActiveInHierarchy()) << "no build message; records: " << records.list.size();
    EXPECT_GE(places, 5);
    EXPECT_EQ(records.list, (std::vector<std::string>{"start 0", "end 0", "start 1", "end 1", "start 2", "start 2"}));
    EXPECT_TRUE(Content::SummaryFields()["tutorial"]["main_done"].get<bool>());
    message->Close();
    again.Step(0.2);
  }

  {
    LevelDriver::Game third(3, folder.data, LevelDriver::Game::FirstTime{});  // played through: kept so
    ASSERT_TRUE(third.ok) << third.error;
    third.Step(5.0);
    auto* tutorial = third.world->FindObjectOfType<Tutorials::Tutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->TargetArrow()->ActiveSelf());
    EXPECT_STREQ(tutorial->RunningName(), "none");
  }
}

/// What the next start of a first-time player's data folder, set up by `prepare`, guides.
struct StartCase {
  const char* name;
  const char* preset;     ///< applied in a running game, as the developer panel does; or none
  bool loseSnapshot;      ///< the level snapshot lost after the purchase (its price is kept)
  int bicyclesBuilt;      ///< the stage record's count
  bool guided;
  bool doneAfter;         ///< the record keeps the guide as played after the start
};

TEST(TutorialLevel, PresetsAndDamagedSavesGetTheGuideOnlyWhereItFitsTheFactory) {
  const StartCase cases[] = {
      {"a preset with every line open", "All lines open", false, 0, false, true},
      {"the preset of the first line open", "Bicycle line open", false, 0, false, true},
      {"the preset of a new factory", "New factory", false, 0, false, false},
      {"the snapshot lost beside the paid price", nullptr, true, 0, true, false},
      {"bicycles already built", nullptr, false, 4, false, false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder folder;
    ASSERT_FALSE(folder.root.empty());
    {
      LevelDriver::Game first(3, folder.data, LevelDriver::Game::FirstTime{});
      ASSERT_TRUE(first.ok) << first.error;
      if (c.preset) {
        ASSERT_TRUE(Content::ApplyPreset(c.preset));
        first.Step(0.1);
      } else {
        BuyTheFirstLineOnFoot(first);
        auto* db = GameFramework::GameSystems::Services()->Resolve<GameFramework::GameDataBase>();
        ASSERT_NE(db, nullptr);
        if (c.bicyclesBuilt) {
          db->StagesData().GetStageData(GameStagesType::bicycle)->ProductCount = c.bicyclesBuilt;
          db->Save();
        }
      }
    }
    if (c.loseSnapshot) {
      Engine::PrefStore store(folder.data);
      store.Set(GameFramework::GameDataBase::FactoryDataKey, "{\"Models\":[");
      store.Flush();
    }
    testing::internal::CaptureStderr();
    LevelDriver::Game again(3, folder.data, LevelDriver::Game::FirstTime{});
    ASSERT_TRUE(again.ok) << again.error;
    again.Step(4.0);
    testing::internal::GetCapturedStderr();
    auto* tutorial = again.world->FindObjectOfType<Tutorials::Tutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->TargetArrow()->ActiveSelf(), c.guided);
    EXPECT_STREQ(tutorial->RunningName(), c.guided ? "PaintTutorial" : "none");
    EXPECT_EQ(Content::SummaryFields()["tutorial"]["main_done"].get<bool>(), c.doneAfter);
  }
}

}  // namespace
