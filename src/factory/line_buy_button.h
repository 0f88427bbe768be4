#pragma once
// What the factory's wiring needs of a line's buy button. The factory keeps one per line and
// hands them to the stages, whose ground buy button implements it; the factory itself never
// presses it, so it needs to know nothing of how a button takes its payment.
#include <cstdint>

class ILineBuyButton {
 public:
  virtual ~ILineBuyButton() = default;
  /// Coins for the whole line, set before Initialize.
  virtual void SetStartPrice(std::int32_t price) = 0;
  /// Loads the stored remainder, or seeds it with the start price.
  virtual void Initialize() = 0;
  /// Shows a hidden button with its appear motion.
  virtual void Activate() = 0;
  /// Shows or hides the button at once (no motion).
  virtual void SetShown(bool shown) = 0;
};
