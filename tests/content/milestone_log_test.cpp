// The milestone log of a goal run: the lines it hears bought and the stages it hears done,
// each with its game time, and which lines are open for the goal.
#include "content/milestone_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "framework/game_systems.h"
#include "level/level_driver.h"
#include "stages/game_stages.h"

namespace {

TEST(MilestoneLog, GameTimeReadsMinutesAndWholeSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "0:00"},          {0.99, "0:00"},   {48.2, "0:48"},  {59.999, "0:59"}, {60, "1:00"},
      {483, "8:03"},        {4503.5, "75:03"}, {-3, "0:00"},
      {std::numeric_limits<double>::quiet_NaN(), "0:00"}, {std::numeric_limits<double>::infinity(), "0:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Content::MilestoneLog::FormatGameTime(c.seconds), c.text) << c.seconds;
  // Eight minutes of 1/60 s frames add up a hair short of 480 s and still read 8:00.
  double sum = 0;
  for (int i = 0; i < 480 * 60; ++i) sum += 1.0 / 60.0;
  EXPECT_EQ(Content::MilestoneLog::FormatGameTime(sum), "8:00");
}

TEST(MilestoneLog, TellsEachPurchaseAndStageDoneWithItsGameTimeAndKeepsTheOpenLines) {
  LevelDriver::Game game(1);
  ASSERT_TRUE(game.ok) << game.error;
  const double start = game.world->TimeSinceStart();
  std::ostringstream out;
  Content::MilestoneLog log(out, [&] { return game.world->TimeSinceStart() - start; });
  log.ReadOpenLines();  // a fresh factory: nothing open
  for (GameStagesType s : {GameStagesType::unknown, GameStagesType::bicycle, GameStagesType::motorcycle,
                           GameStagesType::oldCar})
    EXPECT_FALSE(log.LineOpen(s));

  game.Step(48.5);
  game.factory->BuyLine(0);
  EXPECT_EQ(out.str(), "bicycle line bought at 0:48 game time\n");
  EXPECT_TRUE(log.LineOpen(GameStagesType::bicycle));
  EXPECT_FALSE(log.LineOpen(GameStagesType::motorcycle));

  // The stage service counts finished bicycles; the one that reaches the threshold is told,
  // the ones after it are not.
  GameStages* stages = GameFramework::GameSystems::Services()->Resolve<GameStages>();
  ASSERT_NE(stages, nullptr);
  out.str("");
  game.Step(12);
  for (int i = 0; i < 200; ++i) stages->CountProduct(GameStagesType::bicycle);
  EXPECT_EQ(out.str(), "bicycle stage done at 1:00 game time\n");

  out.str("");
  game.factory->BuyLine(2);
  EXPECT_EQ(out.str(), "old-car line bought at 1:00 game time\n");
  EXPECT_TRUE(log.LineOpen(GameStagesType::oldCar));
  EXPECT_FALSE(log.LineOpen(GameStagesType::motorcycle));
}

TEST(MilestoneLog, LinesOpenAtStartCountWithoutALine) {
  LevelDriver::Game game(1);
  ASSERT_TRUE(game.ok) << game.error;
  game.factory->BuyLine(1);  // before the log listens, like a line a preset opened
  std::ostringstream out;
  Content::MilestoneLog log(out, [] { return 0.0; });
  log.ReadOpenLines();
  EXPECT_TRUE(log.LineOpen(GameStagesType::motorcycle));
  EXPECT_FALSE(log.LineOpen(GameStagesType::bicycle));
  EXPECT_EQ(out.str(), "");
}

}  // namespace
