// The autopilot's upgrade rule: which upgrade steps count as speeding up the income, and by
// how much of their relative step.
#include "autopilot/upgrade_economics.h"

#include <gtest/gtest.h>

#include "balance/balance_fields.h"

namespace {

using Gameplay::Balance::BalanceFieldNameModel;
using Gameplay::Balance::BalanceFieldPrefix;

TEST(UpgradeEconomics, UpgradeGainCountsTheWorkersCarryFullyItsSpeedInPartAndAStationOrALineByAQuarter) {
  struct Case {
    BalanceFieldPrefix prefix;
    const char* name;
    float value, step, gain;
  };
  const Case cases[] = {
      {BalanceFieldPrefix::Player, "Capacity", 3, 1, 1.0f / 3},          // one more part per trip
      {BalanceFieldPrefix::Player, "SpeedMovement", 5, 0.5f, 0.06f},
      {BalanceFieldPrefix::BicyclePaint, "Capacity", 5, 1, 0.05f},       // a deeper bunker
      {BalanceFieldPrefix::OldCarDoors, "Capacity", 4, 1, 0.0625f},
      {BalanceFieldPrefix::MotorcycleEndurance, "Endurance", 8, 2, 0.0625f},
      {BalanceFieldPrefix::BicyclePaint, "SpawnPeriod", 1, 0.1f, 0},     // not a gain the rule counts
      {BalanceFieldPrefix::none, "Capacity", 3, 1, 0},                   // a helper's, not the worker's
      {BalanceFieldPrefix::Player, "Endurance", 8, 2, 0},
      {BalanceFieldPrefix::Player, "Capacity", 0, 1, 0},                 // no value to grow from
      {BalanceFieldPrefix::Player, "Capacity", 3, -1, 0},
      {BalanceFieldPrefix::Player, "Capacity", 3, 0, 0},
  };
  for (const Case& c : cases) {
    BalanceFieldNameModel field{c.prefix, c.name};
    EXPECT_NEAR(Autopilot::UpgradeEconomics::Gain(field, c.value, c.step), c.gain, 1e-6f)
        << Gameplay::Balance::BalanceFieldPrefixName(c.prefix) << " " << c.name;
  }
}

}  // namespace
