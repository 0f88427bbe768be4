// The hire rule: a line's helper is hired when its line's income over the hire time is well
// above the price, the coins pay it with the next line's price still kept, and the helper is
// idle. Each case changes one fact of a hire that pays.
#include "autopilot/hire_economics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Autopilot::HireOffer;
using Autopilot::HirePaysOff;

constexpr float kMargin = 1.5f;

/// 150 coins for 180 s on a line that brings 2 coins a second (360 over the hire, 2.4 times
/// the price), with 400 coins in hand of which 200 are kept for the next line.
HireOffer Paying() {
  HireOffer o;
  o.price = 150;
  o.hireSeconds = 180;
  o.lineIncome = 2.0f;
  o.coins = 400;
  o.reserve = 200;
  o.helperIdle = true;
  return o;
}

struct HireCase {
  const char* what;
  void (*change)(HireOffer&);
  bool hired;
};

TEST(HireEconomics, AHireIsBoughtOnlyWhenItPaysWithTheNextLineKept) {
  const HireCase cases[] = {
      {"the paying hire", [](HireOffer&) {}, true},
      {"income just at the margin", [](HireOffer& o) { o.lineIncome = kMargin * 150 / 180.0f; }, true},
      {"income a little under the margin", [](HireOffer& o) { o.lineIncome = 1.2f; }, false},
      {"income unmeasured", [](HireOffer& o) { o.lineIncome = -1; }, false},
      {"income not a number", [](HireOffer& o) { o.lineIncome = std::nanf(""); }, false},
      {"the helper already at work", [](HireOffer& o) { o.helperIdle = false; }, false},
      {"exactly the price above the reserve", [](HireOffer& o) { o.coins = 350; }, true},
      {"one coin short of keeping the reserve", [](HireOffer& o) { o.coins = 349; }, false},
      {"no next line to keep coins for", [](HireOffer& o) { o.coins = 150; o.reserve = 0; }, true},
      {"a hire of no time", [](HireOffer& o) { o.hireSeconds = 0; }, false},
  };
  for (const HireCase& c : cases) {
    HireOffer o = Paying();
    c.change(o);
    EXPECT_EQ(HirePaysOff(o, kMargin), c.hired) << c.what;
  }
}

}  // namespace
