/*
 * Checks what the progress widget is told to draw as stages switch and products are counted.
 * GameStages changes the record, the presenter follows and turns it into a model, and a recording
 * view keeps what it receives. The text and bar arithmetic is also tested on its own, without a
 * fixture.
 */
#include "stages/stage_progress_presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/events.h"
#include "framework/game_systems.h"
#include "persistence/game_data_base.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "stages/game_stages.h"
#include "stages_test_support.h"

namespace {

using namespace GameFramework;

// Keeps the last model, the number of draws and each done mark, so a test can tell a redraw from
// no call at all.
struct ViewRecorder final : IStageProgressView {
  bool shown = false;
  int draws = 0;
  StateProgressModel model;
  void ShowProgress() override { shown = true; }
  void HideProgress() override { shown = false; }
  void UpdateStateProgress(const StateProgressModel& m) override {
    model = m;
    ++draws;
  }
  std::vector<StageDoneModel> done;
  void ShowStageDone(const StageDoneModel& m) override { done.push_back(m); }
};

class StageProgressPresenterTest : public ::testing::Test {
 protected:
  // GameStages and the presenter come last, once the bus, the settings and the loaded record they
  // work on are in place. The settings chain ends at oldCar, whose next stage is unknown.
  void SetUp() override {
    GameSystems::ResetForTests();
    Engine::GameObject::Create("Systems")->AddComponent<GameSystems>();
    GameSystems::Services()->Register<Events>(&bus);
    settings.Stages = {{GameStagesType::bicycle, GameStagesType::motorcycle, "bike", 10},
                       {GameStagesType::motorcycle, GameStagesType::oldCar, "moto", 20},
                       {GameStagesType::oldCar, GameStagesType::unknown, "car", 30}};
    db.Initialize(&store);
    GameSystems::Services()->Register<GameDataBase>(&db);
    stages = std::make_unique<GameStages>(&settings);
    presenter = std::make_unique<StageProgressPresenter>(&settings, &db.StagesData(), &view);
  }
  GameStageData& Entry(GameStagesType s) { return *db.StagesData().GetStageData(s); }
  Engine::World world;
  Events bus;
  GameStagesSettings settings;
  StagesTest::MemoryStore store;
  GameDataBase db;
  std::unique_ptr<GameStages> stages;
  ViewRecorder view;
  // The presenter holds pointers to the settings, the record and the view, so it is declared last
  // and destroyed first.
  std::unique_ptr<StageProgressPresenter> presenter;
};

TEST_F(StageProgressPresenterTest, BeforeAnyLineIsBoughtTheWidgetIsHidden) {
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.draws, 0);
}

// Three of ten gives "3/10" and 0.3. Eight more make eleven, which the widget still shows as
// "10/10" with a full bar.
TEST_F(StageProgressPresenterTest, TheTenthAndEleventhBicycleShowAFullBarOfTenOfTen) {
  stages->SwitchStage(GameStagesType::bicycle);
  for (int i = 0; i < 3; ++i) stages->CountProduct(GameStagesType::bicycle);
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.model.StringProgress, "3/10");
  EXPECT_FLOAT_EQ(view.model.Progress, 0.3f);
  EXPECT_EQ(view.model.FromIcon, "bike");
  EXPECT_EQ(view.model.ToIcon, "moto");
  for (int i = 0; i < 8; ++i) stages->CountProduct(GameStagesType::bicycle);
  EXPECT_EQ(view.model.StringProgress, "10/10");
  EXPECT_FLOAT_EQ(view.model.Progress, 1.0f);
}

// The late bicycle raises its own count to 2 in the record, but the view follows the current stage
// only and stays at "0/20".
TEST_F(StageProgressPresenterTest, BuyingTheMotorcycleLineSwitchesTheViewAndBicyclesNoLongerMoveIt) {
  stages->SwitchStage(GameStagesType::bicycle);
  stages->CountProduct(GameStagesType::bicycle);
  stages->SwitchStage(GameStagesType::motorcycle);
  EXPECT_EQ(view.model.StringProgress, "0/20");
  EXPECT_EQ(view.model.FromIcon, "moto");
  stages->CountProduct(GameStagesType::bicycle);
  EXPECT_EQ(view.model.StringProgress, "0/20");
  EXPECT_EQ(Entry(GameStagesType::bicycle).ProductCount, 2);
}

// Drawing needs settings for both the current stage and the one after it, since the widget shows
// an icon for each.
TEST_F(StageProgressPresenterTest, TheLastStageWithoutAFollowingStageHidesTheWidget) {
  stages->SwitchStage(GameStagesType::bicycle);
  EXPECT_TRUE(view.shown);
  stages->SwitchStage(GameStagesType::oldCar);  // next is unknown, which has no settings
  EXPECT_FALSE(view.shown);
}

// The text clamps the count between 0 and the threshold, so 14 of 10 reads "10/10" and -2 reads
// "0/10". A threshold of zero or less leaves nothing to divide by: the text is "0/0", and the bar
// is full for a positive count and empty for 0.
TEST(StageProgressModel, TextClampsTheCountAndTheBarStaysWithinZeroAndOne) {
  struct Case {
    int threshold, count;
    const char* text;
    float progress;
  } cases[] = {{10, 0, "0/10", 0.0f},   {10, 3, "3/10", 0.3f}, {10, 14, "10/10", 1.0f},
               {10, -2, "0/10", 0.0f},  {0, 1, "0/0", 1.0f},   {0, 0, "0/0", 0.0f},
               {-4, 2, "0/0", 1.0f}};
  for (const Case& c : cases) {
    GameStageSettings cur{GameStagesType::bicycle, GameStagesType::motorcycle, "a", c.threshold};
    GameStageSettings next{GameStagesType::motorcycle, GameStagesType::oldCar, "b", 5};
    StateProgressModel m = StageProgressPresenter::Model(cur, next, c.count);
    EXPECT_EQ(m.StringProgress, c.text) << c.threshold << " " << c.count;
    EXPECT_FLOAT_EQ(m.Progress, c.progress) << c.threshold << " " << c.count;
  }
}

// The mark appears on the product that reaches the threshold: none at nine, one at ten, and still
// one at fifteen. The motorcycle stage then adds its own after 20 products, with its own icon.
TEST_F(StageProgressPresenterTest, EachStageDoneIsMarkedOnceWithItsIconAndTheNextOnes) {
  stages->SwitchStage(GameStagesType::bicycle);
  for (int i = 0; i < 9; ++i) stages->CountProduct(GameStagesType::bicycle);
  EXPECT_TRUE(view.done.empty()) << "nine of ten is not done";
  stages->CountProduct(GameStagesType::bicycle);
  ASSERT_EQ(view.done.size(), 1u);
  EXPECT_EQ(view.done[0].Stage, GameStagesType::bicycle);
  EXPECT_EQ(view.done[0].StageIcon, "bike");
  EXPECT_EQ(view.done[0].NextIcon, "moto");
  for (int i = 0; i < 5; ++i) stages->CountProduct(GameStagesType::bicycle);
  EXPECT_EQ(view.done.size(), 1u) << "counting on after the threshold marks nothing more";
  stages->SwitchStage(GameStagesType::motorcycle);
  for (int i = 0; i < 20; ++i) stages->CountProduct(GameStagesType::motorcycle);
  ASSERT_EQ(view.done.size(), 2u);
  EXPECT_EQ(view.done[1].StageIcon, "moto");
  // A presenter made again (a restart) over stages already done marks nothing.
  presenter = std::make_unique<StageProgressPresenter>(&settings, &db.StagesData(), &view);
  EXPECT_EQ(view.done.size(), 2u);
}

// Destroying the presenter must end its bus subscriptions; otherwise the stage switch would call
// into a dead object. No draw happens before a stage is set, so the count is still 0.
TEST_F(StageProgressPresenterTest, AGonePresenterNoLongerDraws) {
  presenter.reset();
  stages->SwitchStage(GameStagesType::bicycle);
  EXPECT_EQ(view.draws, 0);
}

}  // namespace
