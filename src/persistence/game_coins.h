#pragma once

namespace GameFramework {

/// The player's money as the upgrade, hire and payment code sees it.
class IGameCoins {
 public:
  virtual ~IGameCoins() = default;
  virtual int Coins() const = 0;
  /// Stores the value (not clamped), updates the HUD and saves.
  virtual void SetCoins(int coins) = 0;
};

}  // namespace GameFramework
