#pragma once
// Haptic feedback on game events: a light tap for an unloaded item or a finished product, a
// medium tap for collected money, a success pattern for an opened button, a bought line or a
// completed stage. Every event plays its pattern; there is no merging.
#include "framework/events.h"
#include "platform/device/haptic_service.h"

namespace GameFramework {
class Events;
}

class GameHaptic {
 public:
  /// Resolves the bus from the global registry and subscribes.
  explicit GameHaptic(Engine::IHapticService* hapticService);
  ~GameHaptic();
  GameHaptic(const GameHaptic&) = delete;
  GameHaptic& operator=(const GameHaptic&) = delete;

  Engine::IHapticService* HapticService() const { return _hapticService; }

 private:
  void Success(const GameFramework::EventPtr&);
  void LightImpact(const GameFramework::EventPtr&);
  void MediumImpact(const GameFramework::EventPtr&);

  GameFramework::Events* _events = nullptr;
  Engine::IHapticService* _hapticService;
};
