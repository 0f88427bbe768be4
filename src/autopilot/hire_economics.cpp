/*
 * Judges a hire in two steps, its worth and then the coins; both are pure functions of the offer.
 */
#include "autopilot/hire_economics.h"

namespace Autopilot {

bool HireWorthSaving(const HireOffer& offer, float hireMargin) {
  // Negated comparisons also turn away NaN, here and below.
  if (!offer.helperIdle || offer.price < 0 || !(offer.hireSeconds > 0.0f)) return false;
  if (!(offer.lineIncome >= 0.0f)) return false;  // unmeasured (or not a number)
  // At 2 coins a second for 60 seconds and margin 1.5, a price of 80 just passes.
  return offer.lineIncome * offer.hireSeconds >= hireMargin * static_cast<float>(offer.price);
}

bool HirePaysOff(const HireOffer& offer, float hireMargin) {
  return HireWorthSaving(offer, hireMargin) && offer.coins - offer.reserve >= offer.price;
}

}  // namespace Autopilot
