/*
 * Checks how App::ParseOptions turns command-line arguments into an options struct and an error
 * text. Each test passes an argument list and reads both halves of the result: an empty error
 * means the options can be used, while refused input has to come back with a message. Unset limits
 * and goals stay empty optionals, so tests check the error before they dereference one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"

using App::ParseOptions;

TEST(Options, DefaultsOpenAPortraitWindow) {
  auto r = ParseOptions({});
  EXPECT_TRUE(r.error.empty());
  EXPECT_FALSE(r.options.headless);
  EXPECT_EQ(r.options.width, 540);
  EXPECT_EQ(r.options.height, 960);
}

// The flags are spread over several calls because some of them exclude each other: --headless is
// refused together with --offscreen or with --screenshot.
TEST(Options, ReadsEveryFlagWithItsValue) {
  auto r = ParseOptions({"--headless", "--frames", "600", "--seconds", "2.5", "--seed", "42", "--data-dir", "/tmp/d",
                         "--summary", "--reset", "--assets-dir", "a"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(*r.options.frames, 600);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
  EXPECT_EQ(*r.options.seed, 42u);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_TRUE(r.options.summary && r.options.reset);
  auto p = ParseOptions({"--headless", "--preset", "All lines open", "--autopilot"});
  ASSERT_TRUE(p.error.empty()) << p.error;
  EXPECT_EQ(p.options.preset, "All lines open");
  EXPECT_TRUE(p.options.autopilot);
  auto s = ParseOptions({"--offscreen", "--size", "720x1280", "--screenshot", "shot.png"});
  ASSERT_TRUE(s.error.empty()) << s.error;
  EXPECT_EQ(s.options.width, 720);
  EXPECT_EQ(s.options.height, 1280);
  EXPECT_DOUBLE_EQ(ParseOptions({}).options.publisherDelay, 0.0);
  EXPECT_DOUBLE_EQ(ParseOptions({"--publisher-delay", "2.5"}).options.publisherDelay, 2.5);
  EXPECT_FALSE(ParseOptions({}).options.cheats);
  EXPECT_TRUE(ParseOptions({"--cheats"}).options.cheats);
}

TEST(Options, BadFlagsAndValuesAreReported) {
  // Each row is one argument list that has to fail on its own. 1e400 is beyond the largest double
  // (about 1.8e308), and nan compares false with everything, so a plain "less than zero" test
  // would let it through.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--seconds", "1e400"}, {"--seconds", "abc"},
      {"--seed", "-1"}, {"--size", "100"}, {"--size", "10x10"}, {"--bogus"}, {"--headless", "--offscreen"},
      {"--headless", "--screenshot", "x.png"}, {"--data-dir", ""}, {"--preset"}, {"--preset", ""},
      {"--publisher-delay"}, {"--publisher-delay", "soon"}, {"--publisher-delay", "-1"}, {"--publisher-delay", "nan"}};
  for (auto& args : bad) EXPECT_FALSE(ParseOptions(args).error.empty()) << args[0];
}

TEST(Options, UntilNamesItsGoalAndDefaultsToAllLines) {
  struct Case {
    std::vector<std::string> args;
    std::optional<App::UntilGoal> goal;
  };
  // A flag after a bare --until is not swallowed as the goal, so {"--until", "--headless"} still
  // means all lines.
  const Case cases[] = {
      {{"--headless"}, std::nullopt},
      {{"--until"}, App::UntilGoal::AllLines},
      {{"--until", "--headless"}, App::UntilGoal::AllLines},
      {{"--until", "all-lines"}, App::UntilGoal::AllLines},
      {{"--until", "stage:motorcycle", "--seconds", "60"}, App::UntilGoal::MotorcycleStage},
      {{"--until", "stage:oldCar"}, App::UntilGoal::OldCarStage},
      {{"--until", "stage:oldCar", "--until", "all-lines"}, App::UntilGoal::AllLines},  // the last one counts
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    ASSERT_TRUE(r.error.empty()) << c.args.back() << ": " << r.error;
    EXPECT_EQ(r.options.until, c.goal) << c.args.back();
    // Round trip: the name printed for a goal must parse back to that goal. The row without a goal
    // is skipped, as there is nothing to dereference.
    if (c.goal) { EXPECT_EQ(ParseOptions({"--until", App::UntilGoalName(*c.goal)}).options.until, c.goal); }
  }
}

TEST(Options, AnUnknownGoalIsRefusedNamingTheGoalsThereAre) {
  // Goals match exactly: a different capital or a trailing space is enough to be refused.
  for (const char* goal : {"everything", "stage:bicycle", "stage:oldcar", "Stage:motorcycle", "all-lines ", ""}) {
    auto r = ParseOptions({"--until", goal});
    EXPECT_FALSE(r.error.empty()) << goal;
    EXPECT_NE(r.error.find("stage:motorcycle"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(std::string("'") + goal + "'"), std::string::npos) << r.error;
  }
}
