#pragma once
// The player record as the carrying layer uses it: coins for payments, the start position for
// the save zones. Resolved from the global registry; tests hand in their own.
#include <cstdint>

#include <glm/glm.hpp>

namespace IdleArcadeFramework {

class IPlayerRecord {
 public:
  virtual ~IPlayerRecord() = default;
  virtual std::int32_t Coins() const = 0;
  virtual void SetCoins(std::int32_t coins) = 0;  ///< saves
  virtual glm::vec3 PlayerStartPosition() const = 0;
  virtual void UpdatePlayerStartPosition(const glm::vec3& position) = 0;  ///< saves
};

/// The registered player record, or nullptr when the boot services are missing.
IPlayerRecord* ResolvePlayerRecord();

}  // namespace IdleArcadeFramework
