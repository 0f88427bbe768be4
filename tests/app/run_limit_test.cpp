/*
 * Checks when App::RunLimit ends a run, by frames, by game time or by both. FramesRun imitates the
 * program's loop and sums the step frame by frame, so rounding errors pile up as they do in a long
 * run.
 */
#include "app/run_limit.h"

#include <gtest/gtest.h>

namespace {

constexpr double kStep = 1.0 / 60.0;

/// Frames the program's loop runs under `limit`, adding up game time as the world does.
long FramesRun(const App::RunLimit& limit, long cap) {
  long frames = 0;
  double time = 0;
  // The cap ends the loop where the limit never does.
  while (!limit.Reached(frames, time) && frames < cap) {
    time += kStep;
    ++frames;
  }
  return frames;
}

TEST(RunLimit, ATimeLimitWithAFixedStepStopsAtTheFirstFrameThatReachesIt) {
  struct Case {
    double seconds;
    long frames;
  };
  // 7200 s at 60 frames a second is 432000 frames; 0.01 s is less than one step, so one frame
  // covers it.
  const Case cases[] = {{7200, 432000}, {100, 6000}, {2.5, 150}, {0.1, 6}, {0.01, 1}, {0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FramesRun(App::RunLimit(std::nullopt, c.seconds, kStep), 1'000'000), c.frames) << c.seconds << " s";
}

TEST(RunLimit, FramesAndSecondsTogetherStopAtTheEarlierAndAHugeTimeIsNoLimit) {
  EXPECT_EQ(FramesRun(App::RunLimit(30L, 1.0, kStep), 1000), 30);
  EXPECT_EQ(FramesRun(App::RunLimit(90L, 1.0, kStep), 1000), 60);
  EXPECT_EQ(FramesRun(App::RunLimit(0L, std::nullopt, kStep), 1000), 0);
  EXPECT_EQ(FramesRun(App::RunLimit(std::nullopt, 1e300, kStep), 1000), 1000);
  EXPECT_EQ(FramesRun(App::RunLimit(std::nullopt, std::nullopt, kStep), 1000), 1000);
}

TEST(RunLimit, InRealTimeTheGameTimeDecides) {
  // A step of 0 stands for real time. Falling 1e-12 s short still counts as reached.
  App::RunLimit limit(std::nullopt, 1.0, 0.0);
  EXPECT_FALSE(limit.Reached(3, 0.99));
  EXPECT_TRUE(limit.Reached(3, 1.0));
  EXPECT_TRUE(limit.Reached(3, 1.0 - 1e-12));
}

}  // namespace
