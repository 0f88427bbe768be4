#pragma once
// What the level listens to for the money the player picks up: the player's money collector
// raises the amount of each note that reaches the worker.
#include <cstdint>

#include "platform/core/signal.h"

namespace GameFramework {

class IMoneySource {
 public:
  virtual ~IMoneySource() = default;
  virtual Engine::Signal<std::int32_t>& MoneyCollected() = 0;
};

}  // namespace GameFramework
